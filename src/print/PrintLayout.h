#pragma once
// Where a sheet's cells fall on printed pages: which rows and columns print (hidden ones
// and the template's control rows never do), their sizes, the scale that fits the used
// width onto the page and the rows at which pages break. Sizes are kept in pixels at
// 100 % (96 dots per inch), the unit the grid lays cells out in, so a printed sheet
// looks as the grid shows it; points are those pixels at 72 per inch.
#include <vector>

namespace orlimet {

class Workbook;

// The printable part of a page in points (the page less its margins) in either
// orientation. The strips for the running header and the page number come off the height.
struct PrintPaper {
    double portraitWidth = 0;
    double portraitHeight = 0;
    double landscapeWidth = 0;
    double landscapeHeight = 0;
    double headerHeight = 0;
    double footerHeight = 0;
    double bodyWidth(bool landscape) const { return landscape ? landscapeWidth : portraitWidth; }
    double bodyHeight(bool landscape) const
    {
        return (landscape ? landscapeHeight : portraitHeight) - headerHeight - footerHeight;
    }
};

// A sheet is shrunk onto one page when that takes no more than this share of the size
// that fits its width (a quarter smaller at most); longer sheets break into pages.
constexpr double kLeastShrinkOntoOnePage = 0.75;

// Rows from here down are the template's control cells: never printed.
constexpr int kFirstControlRow = 5050;

struct SheetPrintLayout {
    int sheet = 0;
    bool landscape = false;
    std::vector<int> columns;      // printed columns, left to right
    std::vector<int> columnPixels; // their widths
    std::vector<int> rows;         // printed rows, top to bottom
    std::vector<int> rowPixels;    // their heights
    double scale = 1;              // at most 1
    std::vector<int> pageStarts;   // position in rows of each page's first row; at least one page

    int pageCount() const { return static_cast<int>(pageStarts.size()); }
    // One past the position in rows of the page's last row.
    int pageEnd(int page) const;
    int contentWidthPixels() const;
    double columnWidthPoints(int position) const;
    double rowHeightPoints(int position) const;
};

// The used area is every row and column up to the last that holds a value, a border or a
// fill, or a merge, above the control rows.
SheetPrintLayout layoutSheetForPrint(const Workbook& wb, int sheet, const PrintPaper& paper);

} // namespace orlimet

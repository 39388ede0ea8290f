#pragma once
// One sheet of a workbook: cells, layout, protection and sheet objects.
// Rows and columns count from 1.
#include "Value.h"

#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace orlimet {

struct Cell {
    Value value;       // the constant, or the formula's computed result
    QString formula;   // without the leading '='; empty for a constant
    int style = 0;     // index into the workbook's StyleTable
    bool hasFormula() const { return !formula.isEmpty(); }
};

struct CellRange {
    int top = 1, left = 1, bottom = 1, right = 1;
    bool contains(int row, int col) const { return row >= top && row <= bottom && col >= left && col <= right; }
    bool operator==(const CellRange& o) const
    {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
};

// A drop-down list box placed over cells; placement in cell units counted from 0
// (x = column, y = row), as the grid contract gives it.
struct DropDownObject {
    int id = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QStringList items;
    int selection = -1; // position of the chosen item from 0, -1 when none
};

// A list data validation of the file (in-cell drop-down offered by spreadsheet programs).
struct ListValidation {
    std::vector<CellRange> ranges;
    QStringList items;     // literal items, when the list is given inline
    QString sourceFormula; // a range reference, when the list comes from cells
};

inline quint64 cellKey(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
inline int keyRow(quint64 key) { return int(key >> 32); }
inline int keyColumn(quint64 key) { return int(key & 0xffffffffu); }

class Sheet {
public:
    explicit Sheet(const QString& name = QString()) : name_(name) {}

    const QString& name() const { return name_; }
    void setName(const QString& n) { name_ = n; }

    // nullptr when the cell was never set.
    const Cell* cell(int row, int col) const;
    // Creates the cell when missing. Raw access: loaders use it and then recalculate
    // the whole workbook; editors go through Workbook so dependents recalculate.
    Cell& cellAt(int row, int col);
    void removeCell(int row, int col);
    const std::unordered_map<quint64, Cell>& cells() const { return cells_; }

    // Largest row / column that holds a cell (0 for an empty sheet).
    int lastRow() const;
    int lastColumn() const;

    std::vector<CellRange> merges;
    // The merged range whose top-left is (row, col) or which covers it; nullptr when none.
    const CellRange* mergeAt(int row, int col) const;

    // In character widths of the default font, as files store them: a stored column width
    // includes the cell padding, the default width does not (8.43 shows as 64 px).
    std::map<int, double> columnWidths;
    std::map<int, double> rowHeights;   // in points
    double defaultColumnWidth = 8.43;
    double defaultRowHeight = 14.25;
    double columnWidth(int col) const;
    double rowHeight(int row) const;
    std::set<int> hiddenRows;
    std::set<int> hiddenColumns;
    std::map<int, int> columnStyles; // default style of a whole column

    // Page setup: printed across the page (the file's pageSetup orientation="landscape").
    bool landscape = false;

    bool isProtected = false;
    std::vector<DropDownObject> dropDowns;
    std::vector<ListValidation> validations;

    // View state kept with the sheet so that switching sheets keeps each one's place.
    int zoomPercent = 100;
    int currentRow = 1;
    int currentColumn = 1;
    bool showGridLines = true;
    // Top rows kept in view while the rest scrolls (the file's frozen pane); display only.
    int frozenRows = 0;

private:
    QString name_;
    std::unordered_map<quint64, Cell> cells_;
};

} // namespace orlimet

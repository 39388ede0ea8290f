#pragma once
// Which earlier period feeds a sheet on "加载上期数据", and which of its stored cells
// land where. Pure functions over texts and stored rows; the window does the I/O.
#include "workbook/CellTransfer.h"
#include "workbook/TemplateControl.h"

#include <QString>
#include <optional>
#include <vector>

namespace orlimet {

// How the cells of the source period are picked (the copy mode handed to the value builder).
enum class PreviousCopyMode {
    AllThroughMap = 0,      // every stored cell, through the column map
    RowsAfter22ThroughMap = 1,
    ChoicesAndRow4 = 2,     // drop-down choices of rows 3, 9, 10 and the cells of row 4
};

struct PreviousSource {
    enum class Kind { Skip, RefuseCrossYear, Load };
    Kind kind = Kind::Skip;
    int year = 0;
    int season = 0;
    PreviousCopyMode copyMode = PreviousCopyMode::AllThroughMap;
};

// mode: the first character of the sheet's A5050 text; year/season of the period shown.
// A mode other than "0".."4" (or an empty A5050) skips the sheet.
PreviousSource previousSourceFor(const QString& modeText, int year, int season);

struct InitValues {
    QString list; // CellValueList to write into the sheet's empty cells
    std::optional<int> product, status, collector; // drop-down choices to set (mode 2 only)
};

// stored: the cells of the source sheet; map: its column map (A5051).
InitValues buildInitValues(PreviousCopyMode mode, const std::vector<CellEntry>& stored,
                           const std::vector<ColumnPair>& map, const QString& industryCode);

} // namespace orlimet

#pragma once
// "加载上期数据" when the earlier period was stored in another report version: each of
// its stored figures goes to the line of the same meaning in this version's sheet
// (LineMeanings), never to the same cell position, and the figures that have no such
// line are named rather than dropped without a word.
#include "LineMeanings.h"

#include "workbook/CellTransfer.h"
#include "workbook/TemplateControl.h"

#include <QStringList>
#include <vector>

namespace orlimet {

class Sheet;

struct CarryResult {
    std::vector<CellEntry> cells; // for the target sheet's empty cells
    QStringList leftBehind;       // "9行 应收补贴款" of the source sheet, in line order
    bool noColumns = false;       // the source sheet has no column that feeds the target
};

// source: the sheet of the template the stored cells belong to, with its column map;
// target: this version's freshly loaded sheet, with its column map. The maps pair by
// position: the source's n-th closing column feeds the target's n-th opening column.
CarryResult carryAcrossVersions(const LineMeaningTable& table, const QString& fromVersion, const QString& toVersion,
                                const Sheet& source, const std::vector<ColumnPair>& sourceMap,
                                const std::vector<CellEntry>& stored, const Sheet& target,
                                const std::vector<ColumnPair>& targetMap);

} // namespace orlimet

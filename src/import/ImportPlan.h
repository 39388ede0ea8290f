#pragma once
// What an import of a statement file would do, sheet by sheet, before anything is
// written: the lines matched with their values, the template's lines left empty, the
// file's rows not used and the values that could not be read. The preview shows it;
// "确定" hands it to ReportEntryController::applyImport.
#include <QString>
#include <QStringList>
#include <vector>

namespace orlimet {

struct ImportCell {
    int row = 0, column = 0; // template cell
    double value = 0;
    QString heading;         // the template column's heading
    int fileColumn = 0;
};

struct MatchedLine {
    QString lineNumber, label; // template
    int templateRow = 0;
    int fileRow = 0;
    QString fileLabel;
    std::vector<ImportCell> cells;
};

struct EmptyLine {
    QString lineNumber, label;
    int templateRow = 0;
    QString reason;
};

// An amount the file holds in one of its amount columns.
struct RowAmount {
    QString heading; // the file column's heading
    int fileColumn = 0;
    double value = 0;
};

struct UnusedRow {
    int fileRow = 0;
    QString lineNumber, label; // file
    QString reason;
    std::vector<RowAmount> amounts;
    bool matchesNoLine = false; // no template line at all (not a total computed here)
};

// A template total whose value after the import differs from the file's own total.
struct TotalDifference {
    QString lineNumber, label, heading; // template
    int fileRow = 0, fileColumn = 0;
    double fileValue = 0, gridValue = 0;
    double difference() const { return fileValue - gridValue; }
    // The file's unmatched rows that account for it ("第12行 其他资产 100.00").
    QStringList unmatchedRows;
};

struct UnreadValue {
    int fileRow = 0, fileColumn = 0;
    QString text;
    QString lineNumber, label, heading; // template line and column it was meant for
};

struct SheetImportPlan {
    QString templateSheet;
    QString fileSheet; // empty: nothing imported into this sheet (notes say why)
    bool byLineNumber = false;
    std::vector<MatchedLine> matched;
    std::vector<EmptyLine> leftEmpty;
    std::vector<UnusedRow> unused;
    std::vector<UnreadValue> unread;
    // Template totals (formula lines) matched with a file row: the file's own amounts.
    std::vector<MatchedLine> totals;
    std::vector<TotalDifference> differences;
    QStringList notes;
    int cellCount() const;
};

struct ImportPlan {
    QString filePath;
    std::vector<SheetImportPlan> sheets;
    QStringList notes; // about the file as a whole
    int cellCount() const;
    int differenceCount() const;
};

inline int ImportPlan::differenceCount() const
{
    int n = 0;
    for (const SheetImportPlan& s : sheets)
        n += int(s.differences.size());
    return n;
}

inline int SheetImportPlan::cellCount() const
{
    int n = 0;
    for (const MatchedLine& m : matched)
        n += int(m.cells.size());
    return n;
}

inline int ImportPlan::cellCount() const
{
    int n = 0;
    for (const SheetImportPlan& s : sheets)
        n += s.cellCount();
    return n;
}

} // namespace orlimet

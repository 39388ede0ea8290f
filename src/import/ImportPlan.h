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

struct UnusedRow {
    int fileRow = 0;
    QString lineNumber, label; // file
    QString reason;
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
    QStringList notes;
    int cellCount() const;
};

struct ImportPlan {
    QString filePath;
    std::vector<SheetImportPlan> sheets;
    QStringList notes; // about the file as a whole
    int cellCount() const;
};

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

#pragma once
// A statement workbook from outside (.xlsx or .xls) read into plain tables: per sheet
// the texts and numbers of its cells, nothing else. The .xlsx goes through the engine's
// own reader (with its read budget), the .xls through libfreexl; both are capped in
// sheets, rows and columns so that a hostile or huge file cannot hang the import.
#include <QString>
#include <unordered_map>
#include <vector>

namespace orlimet {

class Sheet;

struct FileCell {
    enum class Kind { Empty, Number, Text };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text; // Text: as stored; dates, booleans and error values arrive as text too
    bool isEmpty() const { return kind == Kind::Empty; }
};

// What a formula cell of an .xlsx that stored no result reads as (the import lists it as
// not read): files written by some programs leave the computing to the spreadsheet.
inline QString formulaWithoutResultText() { return QStringLiteral("（公式，文件中未存计算结果）"); }

struct StatementLimits {
    qint64 fileBytes = 32LL << 20;
    int sheets = 64;
    int rows = 5000;
    int columns = 64;
    // Cells the sheets of an .xls may declare in all (libfreexl holds them all in memory).
    qint64 declaredXlsCells = 8'000'000;
    // The .xls is read in a child process, stopped after this long.
    int xlsSeconds = 30;
};

// One sheet as a table; rows and columns count from 1.
class FileTable {
public:
    QString name;
    int rowCount = 0;
    int columnCount = 0;
    bool truncated = false; // the sheet went past the row or column cap

    const FileCell& at(int row, int col) const;
    void set(int row, int col, FileCell cell);
    // The cell as text (numbers in the general form); empty for an empty cell.
    QString textAt(int row, int col) const;
    const std::unordered_map<quint64, FileCell>& cells() const { return cells_; }

private:
    std::unordered_map<quint64, FileCell> cells_;
};

struct StatementFile {
    QString path;
    std::vector<FileTable> sheets;
    bool sheetsTruncated = false; // more sheets than the cap
};

// False with *error in words for a user when the file cannot be read.
bool readStatementFile(const QString& path, StatementFile* out, QString* error,
                       const StatementLimits& limits = StatementLimits());

// A sheet of the engine as the same kind of table: rows up to lastRow, hidden rows and
// columns left empty (they are no part of what the user sees).
FileTable tableOfSheet(const Sheet& sheet, int lastRow);

} // namespace orlimet

#pragma once
// One worksheet part of an .xlsx (xl/worksheets/sheetN.xml) read into a Sheet.
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace orlimet {
class Sheet;
}

namespace orlimet::xlsx {

class ReadBudget;

struct SheetReadContext {
    const std::vector<QString>* sharedStrings = nullptr;
    // Style table index for a cellXfs index of the file.
    std::function<int(int xfIndex)> styleIndex;
    // Cells and column descriptions left for the whole package; reading fails when it runs out.
    ReadBudget* budget = nullptr;
};

// False with *error set when the part is no worksheet XML, holds too many cells or
// names a shared string that does not exist.
bool readWorksheet(const QByteArray& xml, Sheet& sheet, const SheetReadContext& context, QString* error);

// The strings of xl/sharedStrings.xml, rich-text runs joined; false when malformed.
bool readSharedStrings(const QByteArray& xml, std::vector<QString>* out);

} // namespace orlimet::xlsx

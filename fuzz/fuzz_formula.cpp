// Any text as formulas: the first line evaluated on its own, every line entered into
// a cell of a small workbook as typed (so references, cycles and recalculation run).
#include "workbook/Workbook.h"
#include "workbook/formula/FormulaEngine.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    orlimet::Workbook wb;
    const int main = wb.addSheet(QStringLiteral("Main"));
    const int other = wb.addSheet(QStringLiteral("利润表"));
    for (int r = 1; r <= 3; ++r) {
        wb.setValue(main, r, 1, orlimet::Value::number(r));
        wb.setValue(other, r, 2, orlimet::Value::text(QStringLiteral("文本")));
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    wb.formulaEngine().evaluate(main, lines.value(0));
    int row = 1;
    for (const QString& line : lines) {
        if (row > 8)
            break;
        wb.enter(main, row, 3, line);
        wb.enter(other, row, 1, line);
        ++row;
    }
    wb.recalculateAll();
    return 0;
}

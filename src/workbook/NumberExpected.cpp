#include "NumberExpected.h"

#include "Style.h"
#include "TypedEntry.h"
#include "Workbook.h"

namespace orlimet {

bool formatsAsNumber(const Style& style)
{
    const QString& f = style.numberFormat;
    if (f.contains(QLatin1Char('@')))
        return false;
    return f.contains(QLatin1Char('0')) || f.contains(QLatin1Char('#'));
}

bool isTextWhereNumberExpected(const Workbook& workbook, int sheet, int row, int col)
{
    if (!workbook.isValidSheet(sheet))
        return false;
    const Cell* cell = workbook.sheet(sheet).cell(row, col);
    if (!cell || cell->hasFormula() || !cell->value.isText())
        return false;
    const Style& style = workbook.styleOf(sheet, row, col);
    if (style.locked || !formatsAsNumber(style))
        return false;
    return !numberOfText(cell->value.asText()) && !cell->value.asText().trimmed().isEmpty();
}

} // namespace orlimet

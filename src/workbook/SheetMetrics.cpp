#include "SheetMetrics.h"

#include "Sheet.h"

#include <algorithm>
#include <cmath>

namespace orlimet {

int columnWidthPixels(double characters, int zoomPercent)
{
    if (characters <= 0)
        return 0;
    return std::max(1, static_cast<int>(std::lround((characters * 7 + 5) * zoomPercent / 100.0)));
}

int storedColumnWidthPixels(double width, int zoomPercent)
{
    if (width <= 0)
        return 0;
    return std::max(1, static_cast<int>(std::lround(width * 7 * zoomPercent / 100.0)));
}

int rowHeightPixels(double points, int zoomPercent)
{
    if (points <= 0)
        return 0;
    return std::max(1, static_cast<int>(std::lround(points * 96 / 72 * zoomPercent / 100.0)));
}

int fontPixels(double points, int zoomPercent)
{
    return std::max(1, static_cast<int>(std::lround(points * 96 / 72 * zoomPercent / 100.0)));
}

int clampZoom(int percent) { return std::clamp(percent, kMinZoomPercent, kMaxZoomPercent); }

bool isColumnHidden(const Sheet& sheet, int col)
{
    const auto stored = sheet.columnWidths.find(col);
    return (stored != sheet.columnWidths.end() && stored->second <= 0) || sheet.hiddenColumns.count(col) > 0;
}

bool isRowHidden(const Sheet& sheet, int row)
{
    return sheet.rowHeight(row) <= 0 || sheet.hiddenRows.count(row) > 0;
}

int columnPixels(const Sheet& sheet, int col)
{
    if (isColumnHidden(sheet, col))
        return 0;
    const auto stored = sheet.columnWidths.find(col);
    return stored != sheet.columnWidths.end() ? storedColumnWidthPixels(stored->second, 100)
                                               : columnWidthPixels(sheet.defaultColumnWidth, 100);
}

int rowPixels(const Sheet& sheet, int row)
{
    return isRowHidden(sheet, row) ? 0 : rowHeightPixels(sheet.rowHeight(row), 100);
}

} // namespace orlimet

#include "CellLook.h"

#include "GridMetrics.h"

#include <algorithm>

namespace orlimet {

int styleIndexOf(const Sheet& s, const Cell* cell, int col)
{
    if (cell)
        return cell->style;
    auto it = s.columnStyles.find(col);
    return it == s.columnStyles.end() ? 0 : it->second;
}

Qt::Alignment horizontalAlignment(const Style& st, const Cell* cell, bool showingFormula)
{
    switch (st.hAlign) {
    case HAlign::Left:
    case HAlign::Fill:
    case HAlign::Justify: return Qt::AlignLeft;
    case HAlign::Center:
    case HAlign::CenterAcross: return Qt::AlignHCenter;
    case HAlign::Right: return Qt::AlignRight;
    case HAlign::General: break;
    }
    if (!cell || showingFormula)
        return Qt::AlignLeft;
    switch (cell->value.type()) {
    case Value::Type::Number: return Qt::AlignRight;
    case Value::Type::Boolean:
    case Value::Type::Error: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

Qt::Alignment verticalAlignment(const Style& st)
{
    switch (st.vAlign) {
    case VAlign::Top:
    case VAlign::Justify: return Qt::AlignTop;
    case VAlign::Center: return Qt::AlignVCenter;
    case VAlign::Bottom: break;
    }
    return Qt::AlignBottom;
}

int paddingPixels(int zoom) { return std::max(2, (3 * zoom + 50) / 100); }
int indentPixels(const Style& st, int zoom) { return st.indent * 9 * zoom / 100; }

QFont cellFont(const QFont& base, const Style& st, int zoom)
{
    QFont f(base);
    if (!st.font.name.isEmpty())
        f.setFamilies({st.font.name, base.family()});
    f.setPixelSize(fontPixels(st.font.size > 0 ? st.font.size : 11, zoom));
    f.setBold(st.font.bold);
    f.setItalic(st.font.italic);
    f.setUnderline(st.font.underline);
    f.setStrikeOut(st.font.strikeOut);
    return f;
}

} // namespace orlimet

#include "FormatColor.h"

#include "../NumberFormat.h"

namespace orlimet {

QColor formatColor(const QString& numberFormat, const Value& value)
{
    const std::optional<Argb> argb = numberFormatColor(numberFormat, value);
    return argb ? QColor::fromRgba(*argb) : QColor();
}

} // namespace orlimet

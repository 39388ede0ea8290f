#include "Value.h"

#include <QLocale>
#include <cmath>

namespace orlimet {

namespace {
struct ErrorName { ErrorValue e; const char* text; };
constexpr ErrorName kErrorNames[] = {
    {ErrorValue::Null, "#NULL!"}, {ErrorValue::Div0, "#DIV/0!"}, {ErrorValue::Value, "#VALUE!"},
    {ErrorValue::Ref, "#REF!"},   {ErrorValue::Name, "#NAME?"},  {ErrorValue::Num, "#NUM!"},
    {ErrorValue::NA, "#N/A"},
};
} // namespace

QString errorValueText(ErrorValue e)
{
    for (const auto& n : kErrorNames)
        if (n.e == e)
            return QString::fromLatin1(n.text);
    return QStringLiteral("#VALUE!");
}

bool errorValueFromText(const QString& text, ErrorValue* out)
{
    for (const auto& n : kErrorNames) {
        if (text.compare(QLatin1String(n.text), Qt::CaseInsensitive) == 0) {
            if (out)
                *out = n.e;
            return true;
        }
    }
    return false;
}

bool Value::operator==(const Value& o) const
{
    if (type_ != o.type_)
        return false;
    switch (type_) {
    case Type::Empty: return true;
    case Type::Number:
    case Type::Boolean: return number_ == o.number_;
    case Type::Text: return text_ == o.text_;
    case Type::Error: return error_ == o.error_;
    }
    return false;
}

namespace {

void stripTrailingZeros(QString& s)
{
    if (!s.contains(QLatin1Char('.')))
        return;
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
}

} // namespace

QString numberToText(double d)
{
    if (!std::isfinite(d))
        return QStringLiteral("#NUM!");
    if (d == 0)
        return QStringLiteral("0");
    // Round to 15 significant digits first; the exponent of the rounded value decides
    // the form, so 999999999999999.9 becomes 1E+15 as it does in spreadsheets.
    const QString rounded = QString::number(d, 'e', 14); // "-1.23456789012346e+17"
    const int ePos = rounded.indexOf(QLatin1Char('e'));
    const int exponent = rounded.mid(ePos + 1).toInt();
    QString s;
    if (exponent >= 15 || exponent < -4) {
        QString mantissa = rounded.left(ePos);
        stripTrailingZeros(mantissa);
        const QString digits = QString::number(std::abs(exponent)).rightJustified(2, QLatin1Char('0'));
        s = mantissa + QLatin1Char('E') + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) + digits;
    } else {
        s = QString::number(rounded.toDouble(), 'f', std::max(0, 14 - exponent));
        stripTrailingZeros(s);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

} // namespace orlimet

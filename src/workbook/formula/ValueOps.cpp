#include "ValueOps.h"

#include "../TypedEntry.h"

#include <cmath>

namespace orlimet {

Value toNumberValue(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Empty: return Value::number(0);
    case Value::Type::Number: return v;
    case Value::Type::Boolean: return Value::number(v.asNumber());
    case Value::Type::Error: return v;
    case Value::Type::Text: {
        double d = 0;
        if (parseTypedNumber(v.asText(), &d))
            return Value::number(d);
        return Value::error(ErrorValue::Value);
    }
    }
    return Value::error(ErrorValue::Value);
}

QString numberText(double d)
{
    const double a = std::fabs(d);
    // Plain decimals read well up to here; beyond, spreadsheets switch to exponent form.
    if (a != 0 && (a >= 1e15 || a < 1e-9)) {
        QString s = QString::number(d, 'E', 14);
        const int e = s.indexOf(QLatin1Char('E'));
        QString mantissa = s.left(e);
        if (mantissa.contains(QLatin1Char('.'))) {
            while (mantissa.endsWith(QLatin1Char('0')))
                mantissa.chop(1);
            if (mantissa.endsWith(QLatin1Char('.')))
                mantissa.chop(1);
        }
        const int exponent = s.mid(e + 1).toInt();
        return mantissa + QLatin1Char('E') + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               + QString::number(std::abs(exponent)).rightJustified(2, QLatin1Char('0'));
    }
    return numberToText(d);
}

Value toTextValue(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Empty: return Value::text(QString());
    case Value::Type::Number: return Value::text(numberText(v.asNumber()));
    case Value::Type::Boolean: return Value::text(v.asBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    case Value::Type::Text: return v;
    case Value::Type::Error: return v;
    }
    return v;
}

Value toBooleanValue(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Empty: return Value::boolean(false);
    case Value::Type::Number:
    case Value::Type::Boolean: return Value::boolean(v.asNumber() != 0);
    case Value::Type::Error: return v;
    case Value::Type::Text:
        if (v.asText().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            return Value::boolean(true);
        if (v.asText().compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return Value::boolean(false);
        return Value::error(ErrorValue::Value);
    }
    return Value::error(ErrorValue::Value);
}

bool approxEqual(double a, double b)
{
    if (a == b)
        return true;
    if (a == 0 || b == 0)
        return false;
    const double d = std::fabs(a - b);
    const double e48 = 1.0 / (16777216.0 * 16777216.0);
    return d < std::fabs(a) * e48 && d < std::fabs(b) * e48;
}

double approxAdd(double a, double b)
{
    if (((a < 0 && b > 0) || (b < 0 && a > 0)) && approxEqual(a, -b))
        return 0;
    return a + b;
}

double approxSubtract(double a, double b)
{
    if (((a < 0 && b < 0) || (a > 0 && b > 0)) && approxEqual(a, b))
        return 0;
    return a - b;
}

namespace {
int typeRank(Value::Type t)
{
    switch (t) {
    case Value::Type::Number: return 0;
    case Value::Type::Text: return 1;
    case Value::Type::Boolean: return 2;
    default: return 0;
    }
}

Value emptyLike(const Value& other)
{
    switch (other.type()) {
    case Value::Type::Text: return Value::text(QString());
    case Value::Type::Boolean: return Value::boolean(false);
    default: return Value::number(0);
    }
}
} // namespace

int compareValues(const Value& a0, const Value& b0)
{
    const Value a = a0.isEmpty() ? emptyLike(b0) : a0;
    const Value b = b0.isEmpty() ? emptyLike(a0) : b0;
    const int ra = typeRank(a.type()), rb = typeRank(b.type());
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (a.isText()) {
        const int c = a.asText().compare(b.asText(), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const double x = a.asNumber(), y = b.asNumber();
    if (approxEqual(x, y))
        return 0;
    return x < y ? -1 : 1;
}

} // namespace orlimet

#include "TypedEntry.h"

#include <QRegularExpression>

#include <cmath>

namespace orlimet {

namespace {

// Full-width ASCII (U+FF01..U+FF5E) and the ideographic space to their ASCII twins,
// the minus sign U+2212 to '-'. Nothing else is folded: "²" or "①" are no digits here.
QString foldWidths(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            s += QChar(ushort(u - 0xFEE0));
        else if (u == 0x3000)
            s += QLatin1Char(' ');
        else if (u == 0x2212)
            s += QLatin1Char('-');
        else
            s += c;
    }
    return s;
}

} // namespace

std::optional<double> numberOfText(const QString& text)
{
    QString s = foldWidths(text).trimmed();
    if (s.isEmpty())
        return std::nullopt;
    // An accountant's loss: "(500)"; a sign inside as well ("(-5)") gives no sure sign.
    bool negative = false;
    if (s.size() >= 3 && s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        s = s.mid(1, s.size() - 2).trimmed();
        if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+')))
            return std::nullopt;
        negative = true;
    }
    double scale = 1;
    if (s.endsWith(QLatin1Char('%'))) {
        scale = 0.01;
        s.chop(1);
        s = s.trimmed();
    }
    // Grouping commas are accepted only in proper thousands positions, so "1,2" stays text.
    static const QRegularExpression kNumber(QStringLiteral(
        "^[+-]?(?:(?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?$"));
    if (!kNumber.match(s).hasMatch())
        return std::nullopt;
    s.remove(QLatin1Char(','));
    bool ok = false;
    double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    d *= scale;
    if (negative)
        d = -d;
    if (d == 0)
        d = 0; // no "-0"
    return d;
}

bool parseTypedNumber(const QString& text, double* out)
{
    const std::optional<double> d = numberOfText(text);
    if (!d)
        return false;
    if (out)
        *out = *d;
    return true;
}

} // namespace orlimet

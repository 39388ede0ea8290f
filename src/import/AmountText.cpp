#include "AmountText.h"

#include "workbook/TypedEntry.h"

#include <QRegularExpression>

namespace orlimet {

AmountReading readAmountText(const QString& text)
{
    AmountReading r;
    QString s;
    for (const QChar c : text.normalized(QString::NormalizationForm_KC)) {
        if (c.isSpace() || c.category() == QChar::Other_Format)
            continue;
        const ushort u = c.unicode();
        if (u == 0x2212 || u == 0x2013 || u == 0x2014 || u == 0x2015 || u == 0xFE63)
            s += QLatin1Char('-');
        else
            s += c;
    }
    static const QRegularExpression dashesOnly(QStringLiteral("^-*$"));
    if (dashesOnly.match(s).hasMatch()) // "", "-", "—", "——", "--"
        return r;
    r.kind = AmountReading::Kind::Unreadable;
    // A statement's amount column holds no ratios or exponents: such a cell is no amount.
    static const QRegularExpression notAnAmount(QStringLiteral("[%eE]"));
    if (notAnAmount.match(s).hasMatch())
        return r;
    // The import's own extras around the common reading: a currency sign, a trailing minus.
    const bool parenthesised = s.startsWith(QLatin1Char('('));
    int at = parenthesised ? 1 : 0;
    if (at < s.size() && (s[at] == QLatin1Char('-') || s[at] == QLatin1Char('+')))
        ++at;
    if (at < s.size() && s[at] == QChar(0xA5)) // ¥ (the full-width ￥ folds to it)
        s.remove(at, 1);
    if (s.endsWith(QLatin1Char('-'))) {
        s.chop(1);
        if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+')))
            return r;
        s.prepend(QLatin1Char('-'));
    }
    const std::optional<double> v = numberOfText(s);
    if (!v)
        return r;
    r.kind = AmountReading::Kind::Number;
    r.value = *v;
    return r;
}

} // namespace orlimet

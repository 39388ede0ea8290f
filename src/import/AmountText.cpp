#include "AmountText.h"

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
    bool negative = false;
    bool parenthesised = false;
    if (s.size() >= 2 && s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        negative = parenthesised = true;
        s = s.mid(1, s.size() - 2);
    }
    if (s.startsWith(QChar(0xA5))) // ¥ (the full-width ￥ folds to it)
        s.remove(0, 1);
    bool signGiven = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        signGiven = true;
        negative = negative != s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    } else if (s.endsWith(QLatin1Char('-'))) {
        signGiven = true;
        negative = !negative;
        s.chop(1);
    }
    if (s.startsWith(QChar(0xA5)) && !signGiven)
        s.remove(0, 1);
    // "(−5)" gives no sure sign: left unread.
    if (signGiven && parenthesised)
        return r;
    static const QRegularExpression plain(QStringLiteral("^(?:\\d+|\\d{1,3}(?:,\\d{3})+)(?:\\.\\d+)?$|^\\.\\d+$"));
    if (!plain.match(s).hasMatch())
        return r;
    s.remove(QLatin1Char(','));
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok)
        return r;
    r.kind = AmountReading::Kind::Number;
    r.value = negative ? -v : v;
    if (r.value == 0)
        r.value = 0; // no "-0"
    return r;
}

} // namespace orlimet

#include "LabelNormalizer.h"

#include <QRegularExpression>

namespace orlimet {

namespace {

bool isCircledNumber(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x2460 && u <= 0x24FF) || (u >= 0x2776 && u <= 0x2793) || (u >= 0x3251 && u <= 0x325F)
        || (u >= 0x32B1 && u <= 0x32BF);
}

} // namespace

QString normalizeLabel(const QString& label)
{
    QString s = label;
    // Circled numbers would become plain digits under compatibility folding.
    int start = 0;
    while (start < s.size() && (s.at(start).isSpace() || isCircledNumber(s.at(start))))
        ++start;
    s = s.mid(start).normalized(QString::NormalizationForm_KC);
    QString compact;
    compact.reserve(s.size());
    for (const QChar c : s) {
        if (c.isSpace() || c.category() == QChar::Other_Format)
            continue;
        // Dashes and the various minus signs read alike.
        if (c == QChar(0x2212) || c == QChar(0x2013) || c == QChar(0x2014) || c == QChar(0xFE63))
            compact += QLatin1Char('-');
        else
            compact += c.toLower();
    }
    static const QRegularExpression numbering(QStringLiteral(
        "^(?:[一二三四五六七八九十]+[、.:]"
        "|\\((?:[一二三四五六七八九十]+|\\d{1,2}|[a-z])\\)[、.]?"
        "|\\d{1,2}(?:[、:)]|\\.(?!\\d))"
        "|[a-z][、.)])"));
    static const QRegularExpression prefix(QStringLiteral("^(?:其中|加|减|包括)[:]"));
    for (bool changed = true; changed;) {
        changed = false;
        for (const QRegularExpression* re : {&numbering, &prefix}) {
            const QRegularExpressionMatch m = re->match(compact);
            if (m.hasMatch() && m.capturedLength() < compact.size()) {
                compact.remove(0, m.capturedLength());
                changed = true;
            }
        }
    }
    while (compact.endsWith(QLatin1Char(':')))
        compact.chop(1);
    return compact;
}

QString looseLabel(const QString& label)
{
    QString s = normalizeLabel(label);
    static const QRegularExpression parenthesised(QStringLiteral("\\([^()]*\\)"));
    QString previous;
    while (previous != s) { // nested parentheses, innermost first
        previous = s;
        s.remove(parenthesised);
    }
    return s;
}

} // namespace orlimet

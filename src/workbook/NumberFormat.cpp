#include "NumberFormat.h"

#include "Workbook.h"

#include <QDate>
#include <QStringList>
#include <cmath>
#include <vector>

namespace orlimet {

namespace {

enum class Tok { Digit, Point, Comma, Percent, Literal, Exponent, TextAt, General, Date, AmPm };

struct Token {
    Tok kind;
    QString text; // literal text, digit char, date code, exponent sign
};

struct Section {
    std::vector<Token> tokens;
    bool hasDate = false;
    bool hasDigits = false;
    bool hasText = false;
    bool hasGeneral = false;
};

// Splits at ';' outside quotes, brackets and escapes.
QStringList splitSections(const QString& f)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (quoted) {
            cur += c;
            if (c == QLatin1Char('"'))
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            cur += c;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            cur += c;
            if (i + 1 < f.size())
                cur += f[++i];
        } else if (c == QLatin1Char('[')) {
            ++bracket;
            cur += c;
        } else if (c == QLatin1Char(']')) {
            bracket = std::max(0, bracket - 1);
            cur += c;
        } else if (c == QLatin1Char(';') && bracket == 0) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// The section that shows the value: negatives and zeros have their own when there are
// enough sections, text only a fourth one; -1 when no section is meant for it.
int sectionIndexFor(const Value& v, int sectionCount)
{
    if (v.isText())
        return sectionCount >= 4 ? 3 : -1;
    const double d = v.asNumber();
    if (d < 0 && sectionCount >= 2)
        return 1;
    if (d == 0 && sectionCount >= 3)
        return 2;
    return 0;
}

bool isDateLetter(QChar c)
{
    const QChar l = c.toLower();
    return l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d') || l == QLatin1Char('h')
        || l == QLatin1Char('s');
}

Section parseSection(const QString& s)
{
    Section sec;
    auto literal = [&](const QString& t) {
        if (!sec.tokens.empty() && sec.tokens.back().kind == Tok::Literal)
            sec.tokens.back().text += t;
        else
            sec.tokens.push_back({Tok::Literal, t});
    };
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            const int end = s.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? s.size() : end;
            literal(s.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < s.size())
                literal(QString(s[++i]));
        } else if (c == QLatin1Char('_')) {
            if (i + 1 < s.size())
                ++i;
            literal(QStringLiteral(" "));
        } else if (c == QLatin1Char('*')) {
            if (i + 1 < s.size())
                ++i;
        } else if (c == QLatin1Char('[')) {
            const int end = s.indexOf(QLatin1Char(']'), i + 1);
            const int stop = end < 0 ? s.size() : end;
            const QString inner = s.mid(i + 1, stop - i - 1);
            if (inner.startsWith(QLatin1Char('$'))) {
                const int dash = inner.indexOf(QLatin1Char('-'));
                const QString symbol = inner.mid(1, dash < 0 ? -1 : dash - 1);
                if (!symbol.isEmpty())
                    literal(symbol);
            }
            i = stop;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?')) {
            sec.tokens.push_back({Tok::Digit, QString(c)});
            sec.hasDigits = true;
        } else if (c == QLatin1Char('.')) {
            sec.tokens.push_back({Tok::Point, QString()});
        } else if (c == QLatin1Char(',')) {
            sec.tokens.push_back({Tok::Comma, QString()});
        } else if (c == QLatin1Char('%')) {
            sec.tokens.push_back({Tok::Percent, QString()});
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < s.size()
                   && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'))) {
            sec.tokens.push_back({Tok::Exponent, QString(s[i + 1])});
            ++i;
        } else if (c == QLatin1Char('@')) {
            sec.tokens.push_back({Tok::TextAt, QString()});
            sec.hasText = true;
        } else if (s.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            sec.tokens.push_back({Tok::General, QString()});
            sec.hasGeneral = true;
            i += 6;
        } else if (s.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            sec.tokens.push_back({Tok::AmPm, QString()});
            i += 4;
        } else if (isDateLetter(c)) {
            const QChar l = c.toLower();
            int j = i;
            while (j < s.size() && s[j].toLower() == l)
                ++j;
            sec.tokens.push_back({Tok::Date, s.mid(i, j - i).toLower()});
            sec.hasDate = true;
            i = j - 1;
        } else {
            literal(QString(c));
        }
    }
    return sec;
}

// Commas: grouping between integer digits, scaling right after the last digit placeholder.
struct NumberLayout {
    std::vector<QChar> intDigits, fracDigits, expDigits;
    bool grouping = false;
    int scaleCommas = 0;
    int percents = 0;
    bool exponent = false;
    QString expSign;
};

NumberLayout layoutOf(const Section& sec)
{
    NumberLayout l;
    enum { Int, Frac, Exp } part = Int;
    const auto& t = sec.tokens;
    for (size_t i = 0; i < t.size(); ++i) {
        switch (t[i].kind) {
        case Tok::Digit:
            (part == Int ? l.intDigits : part == Frac ? l.fracDigits : l.expDigits).push_back(t[i].text[0]);
            break;
        case Tok::Point:
            if (part == Int)
                part = Frac;
            break;
        case Tok::Exponent:
            l.exponent = true;
            l.expSign = t[i].text;
            part = Exp;
            break;
        case Tok::Percent:
            ++l.percents;
            break;
        case Tok::Comma: {
            size_t j = i + 1;
            while (j < t.size() && t[j].kind == Tok::Comma)
                ++j;
            const bool prevDigit = i > 0 && t[i - 1].kind == Tok::Digit;
            const bool nextDigit = j < t.size() && t[j].kind == Tok::Digit;
            if (part == Int && prevDigit && nextDigit)
                l.grouping = true;
            else if (prevDigit || (i > 0 && t[i - 1].kind == Tok::Comma)) {
                if (!nextDigit)
                    ++l.scaleCommas;
            }
            break;
        }
        default:
            break;
        }
    }
    return l;
}

QString groupThousands(const QString& digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// Renders |value| through the section's placeholders; the caller adds the sign.
QString renderNumber(const Section& sec, double value)
{
    const NumberLayout l = layoutOf(sec);
    double v = std::fabs(value);
    for (int i = 0; i < l.percents; ++i)
        v *= 100;
    for (int i = 0; i < l.scaleCommas; ++i)
        v /= 1000;

    // Percent signs can push a large value past the largest double.
    if (!std::isfinite(v))
        return QStringLiteral("#NUM!");
    int exponent = 0;
    if (l.exponent && v != 0) {
        const int intCount = std::max<int>(1, static_cast<int>(l.intDigits.size()));
        exponent = static_cast<int>(std::floor(std::log10(v))) - (intCount - 1);
        v /= std::pow(10.0, exponent);
        // Rounding may carry the mantissa to the next power of ten.
        const double rounded = std::round(v * std::pow(10.0, l.fracDigits.size())) / std::pow(10.0, l.fracDigits.size());
        if (rounded >= std::pow(10.0, intCount)) {
            v /= 10;
            ++exponent;
        }
    }

    const int decimals = static_cast<int>(l.fracDigits.size());
    QString fixed = QString::number(v, 'f', decimals);
    QString intStr = fixed.section(QLatin1Char('.'), 0, 0);
    QString fracStr = decimals > 0 ? fixed.section(QLatin1Char('.'), 1, 1) : QString();
    if (intStr == QLatin1String("0"))
        intStr.clear();

    // Integer digits: pad to the '0' and '?' placeholders, right-aligned.
    int minDigits = 0;
    for (size_t i = 0; i < l.intDigits.size(); ++i)
        if (l.intDigits[i] != QLatin1Char('#')) {
            minDigits = static_cast<int>(l.intDigits.size() - i);
            break;
        }
    QString intText = intStr;
    while (intText.size() < minDigits) {
        const size_t placeholder = l.intDigits.size() - static_cast<size_t>(intText.size()) - 1;
        intText.prepend(l.intDigits[placeholder] == QLatin1Char('?') ? QLatin1Char(' ') : QLatin1Char('0'));
    }
    if (l.grouping) {
        const int lead = static_cast<int>(intText.size() - intText.trimmed().size());
        intText = QString(lead, QLatin1Char(' ')) + groupThousands(intText.mid(lead));
    }

    // Fraction digits: '#' drops trailing zeros, '?' turns them into blanks.
    QString fracText = fracStr;
    for (int i = decimals - 1; i >= 0; --i) {
        if (fracText[i] != QLatin1Char('0'))
            break;
        if (l.fracDigits[static_cast<size_t>(i)] == QLatin1Char('#'))
            fracText.chop(1);
        else if (l.fracDigits[static_cast<size_t>(i)] == QLatin1Char('?'))
            fracText[i] = QLatin1Char(' ');
        else
            break;
    }

    QString expText;
    if (l.exponent) {
        QString digits = QString::number(std::abs(exponent));
        int minExp = 0;
        for (QChar c : l.expDigits)
            if (c == QLatin1Char('0'))
                ++minExp;
        while (digits.size() < minExp)
            digits.prepend(QLatin1Char('0'));
        expText = QStringLiteral("E") + (exponent < 0 ? QStringLiteral("-") : (l.expSign == QLatin1String("+") ? QStringLiteral("+") : QString())) + digits;
    }

    // Walk the tokens: the integer run is emitted whole at its first placeholder.
    QString out;
    bool intDone = false;
    bool pointDone = false;
    bool inFrac = false;
    bool inExp = false;
    int fracIndex = 0;
    for (const Token& t : sec.tokens) {
        switch (t.kind) {
        case Tok::Digit:
            if (inExp)
                break;
            if (inFrac) {
                if (fracIndex < fracText.size())
                    out += fracText[fracIndex];
                ++fracIndex;
            } else if (!intDone) {
                out += intText;
                intDone = true;
            }
            break;
        case Tok::Point:
            if (!pointDone) {
                if (!intDone) {
                    out += intText;
                    intDone = true;
                }
                out += QLatin1Char('.');
                pointDone = true;
                inFrac = true;
            }
            break;
        case Tok::Exponent:
            out += expText;
            inExp = true;
            inFrac = false;
            break;
        case Tok::Percent:
            out += QLatin1Char('%');
            break;
        case Tok::Literal:
            out += t.text;
            break;
        case Tok::General:
            out += generalFormatText(std::fabs(value));
            break;
        case Tok::TextAt:
        case Tok::Comma:
        case Tok::Date:
        case Tok::AmPm:
            break;
        }
    }
    return out;
}

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

QString renderDate(const Section& sec, double serial)
{
    if (serial < 0 || serial > 2958465.999999)
        return QString(11, QLatin1Char('#'));
    const qint64 totalSeconds = static_cast<qint64>(std::llround(serial * 86400.0));
    const qint64 days = totalSeconds / 86400;
    const qint64 secs = totalSeconds % 86400;
    const QDate date = QDate(1899, 12, 30).addDays(days);
    const int hour = static_cast<int>(secs / 3600);
    const int minute = static_cast<int>((secs / 60) % 60);
    const int second = static_cast<int>(secs % 60);
    bool ampm = false;
    for (const Token& t : sec.tokens)
        if (t.kind == Tok::AmPm)
            ampm = true;

    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString out;
    const auto& toks = sec.tokens;
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        if (t.kind == Tok::Literal || t.kind == Tok::Comma) {
            out += t.kind == Tok::Comma ? QStringLiteral(",") : t.text;
        } else if (t.kind == Tok::Point) {
            // "ss.0": fractions of seconds are not shown, nor their point.
            if (i + 1 >= toks.size() || toks[i + 1].kind != Tok::Digit)
                out += QLatin1Char('.');
        } else if (t.kind == Tok::AmPm) {
            out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        } else if (t.kind == Tok::Digit) {
            // Fractions of seconds are not shown.
        } else if (t.kind == Tok::Date) {
            const QString& c = t.text;
            const QChar k = c[0];
            if (k == QLatin1Char('y')) {
                out += c.size() <= 2 ? two(date.year() % 100) : QString::number(date.year());
            } else if (k == QLatin1Char('d')) {
                if (c.size() == 1)
                    out += QString::number(date.day());
                else if (c.size() == 2)
                    out += two(date.day());
                else {
                    const QString name = QLatin1String(kDayNames[date.dayOfWeek() - 1]);
                    out += c.size() == 3 ? name.left(3) : name;
                }
            } else if (k == QLatin1Char('h')) {
                int h = hour;
                if (ampm) {
                    h %= 12;
                    if (h == 0)
                        h = 12;
                }
                out += c.size() == 1 ? QString::number(h) : two(h);
            } else if (k == QLatin1Char('s')) {
                out += c.size() == 1 ? QString::number(second) : two(second);
            } else if (k == QLatin1Char('m')) {
                // Minutes right after hours or right before seconds, else months.
                bool minutes = false;
                for (size_t j = i; j-- > 0;)
                    if (toks[j].kind == Tok::Date) {
                        minutes = toks[j].text[0] == QLatin1Char('h');
                        break;
                    }
                for (size_t j = i + 1; j < toks.size() && !minutes; ++j)
                    if (toks[j].kind == Tok::Date) {
                        minutes = toks[j].text[0] == QLatin1Char('s');
                        break;
                    }
                if (minutes && c.size() <= 2)
                    out += c.size() == 1 ? QString::number(minute) : two(minute);
                else if (c.size() == 1)
                    out += QString::number(date.month());
                else if (c.size() == 2)
                    out += two(date.month());
                else {
                    const QString name = QLatin1String(kMonthNames[date.month() - 1]);
                    out += c.size() == 3 ? name.left(3) : c.size() == 5 ? name.left(1) : name;
                }
            }
        }
    }
    return out;
}

QString renderText(const Section& sec, const QString& text)
{
    QString out;
    for (const Token& t : sec.tokens) {
        if (t.kind == Tok::TextAt)
            out += text;
        else if (t.kind == Tok::Literal)
            out += t.text;
    }
    return out;
}

// "# ?/?": fractions are shown in General form.
bool isFractionSection(const Section& sec)
{
    bool digitSeen = false;
    for (const Token& t : sec.tokens) {
        if (t.kind == Tok::Digit)
            digitSeen = true;
        else if (digitSeen && t.kind == Tok::Literal && t.text.contains(QLatin1Char('/')))
            return true;
    }
    return false;
}

QString trimTrailingZeros(QString s)
{
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

QString scientificGeneral(double a)
{
    int exponent = static_cast<int>(std::floor(std::log10(a)));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int expDigits = std::abs(exponent) >= 100 ? 3 : 2;
        const int decimals = 11 - 1 - 1 - 2 - expDigits; // d . ddddd E+xx
        double mantissa = a / std::pow(10.0, exponent);
        QString m = QString::number(mantissa, 'f', decimals);
        if (m.startsWith(QLatin1String("10"))) { // rounding carried over
            ++exponent;
            continue;
        }
        return trimTrailingZeros(m) + QStringLiteral("E") + (exponent < 0 ? QStringLiteral("-") : QStringLiteral("+"))
            + QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("#NUM!");
}

} // namespace

QString generalFormatText(double d)
{
    if (!std::isfinite(d))
        return QStringLiteral("#NUM!");
    if (d == 0)
        return QStringLiteral("0");
    const double a = std::fabs(d);
    const QString sign = d < 0 ? QStringLiteral("-") : QString();
    if (a >= 1e-4 && a < 1e11) {
        const int intDigits = a < 1 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
        const int decimals = std::max(0, 10 - intDigits);
        const QString s = trimTrailingZeros(QString::number(a, 'f', decimals));
        if (s.size() <= 11 && s != QLatin1String("0"))
            return sign + s;
    }
    return sign + scientificGeneral(a);
}

QString formatValue(const Value& v, const QString& numberFormat)
{
    switch (v.type()) {
    case Value::Type::Empty:
        return QString();
    case Value::Type::Boolean:
        return v.asBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Type::Error:
        return errorValueText(v.asError());
    case Value::Type::Text: {
        if (numberFormat.isEmpty() || numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0
            || numberFormat == QLatin1String("@"))
            return v.asText();
        const QStringList parts = splitSections(numberFormat);
        if (const int index = sectionIndexFor(v, int(parts.size())); index >= 0)
            return renderText(parseSection(parts[index]), v.asText());
        const Section first = parseSection(parts[0]);
        if (first.hasText)
            return renderText(first, v.asText());
        return v.asText();
    }
    case Value::Type::Number:
        break;
    }

    const double d = v.asNumber();
    if (!std::isfinite(d))
        return QStringLiteral("#NUM!");
    if (numberFormat.isEmpty() || numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0
        || numberFormat == QLatin1String("@"))
        return generalFormatText(d);

    const QStringList parts = splitSections(numberFormat);
    const int index = sectionIndexFor(v, int(parts.size()));
    const Section sec = parseSection(parts[index]);
    // The first section shows negatives with a sign when no section of their own does.
    const bool signed_ = d < 0 && index == 0;

    if (sec.hasDate)
        return renderDate(sec, d);
    if (isFractionSection(sec))
        return generalFormatText(index == 0 ? d : std::fabs(d));
    if (!sec.hasDigits && !sec.hasGeneral) {
        // A literal-only section ("-" for zero, "@" misused for numbers).
        if (sec.hasText)
            return generalFormatText(d);
        QString lit = renderText(sec, QString());
        return lit;
    }
    QString body = renderNumber(sec, d);
    if (signed_) {
        // No sign when the shown digits are all zero ("-0" helps nobody).
        bool nonZero = false;
        for (QChar c : body)
            if (c.isDigit() && c != QLatin1Char('0')) {
                nonZero = true;
                break;
            }
        if (nonZero)
            body.prepend(QLatin1Char('-'));
    }
    return body;
}

namespace {

std::optional<Argb> namedColor(const QString& name)
{
    static const struct { const char* name; Argb argb; } kColors[] = {
        {"black", 0xFF000000}, {"white", 0xFFFFFFFF}, {"red", 0xFFFF0000}, {"green", 0xFF00FF00},
        {"blue", 0xFF0000FF}, {"yellow", 0xFFFFFF00}, {"magenta", 0xFFFF00FF}, {"cyan", 0xFF00FFFF},
    };
    const QString n = name.toLower();
    for (const auto& c : kColors)
        if (n == QLatin1String(c.name))
            return c.argb;
    // [Color1]..[Color8] are the same eight colours of the default palette.
    if (n.startsWith(QLatin1String("color"))) {
        bool ok = false;
        const int k = n.mid(5).toInt(&ok);
        if (ok && k >= 1 && k <= 8)
            return kColors[k - 1].argb;
    }
    return std::nullopt;
}

std::optional<Argb> sectionColor(const QString& section)
{
    const QString s = section.trimmed();
    int pos = 0;
    // Colour and condition brackets may stand in either order before the format.
    while (pos < s.size() && s.at(pos) == QLatin1Char('[')) {
        const int end = s.indexOf(QLatin1Char(']'), pos);
        if (end < 0)
            break;
        if (const auto c = namedColor(s.mid(pos + 1, end - pos - 1)))
            return c;
        pos = end + 1;
    }
    return std::nullopt;
}

} // namespace

std::optional<Argb> numberFormatColor(const QString& numberFormat, const Value& v)
{
    if (!numberFormat.contains(QLatin1Char('[')) || !(v.isNumber() || v.isText()))
        return std::nullopt;
    const QStringList parts = splitSections(numberFormat);
    const int index = sectionIndexFor(v, int(parts.size()));
    return index < 0 ? std::nullopt : sectionColor(parts[index]);
}

QString cellDisplayText(const Workbook& wb, int sheet, int row, int col)
{
    if (!wb.isValidSheet(sheet))
        return QString();
    const Cell* c = wb.sheet(sheet).cell(row, col);
    if (!c)
        return QString();
    return formatValue(c->value, wb.styles().at(c->style).numberFormat);
}

} // namespace orlimet

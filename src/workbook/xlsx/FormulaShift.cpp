#include "FormulaShift.h"

#include "../CellAddress.h"

namespace orlimet::xlsx {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('.')
        || c == QLatin1Char('\\');
}

struct Part {
    bool absCol = false, absRow = false;
    QString letters, digits;
};

// Splits "$AB$12", "AB", "$12" into anchors, letters and digits; false for anything else.
bool splitRef(const QString& w, Part* p)
{
    int i = 0;
    const int n = w.size();
    if (i < n && w[i] == QLatin1Char('$')) {
        p->absCol = true;
        ++i;
    }
    const int ls = i;
    while (i < n && w[i].unicode() < 128 && w[i].isLetter())
        ++i;
    p->letters = w.mid(ls, i - ls);
    if (i < n && w[i] == QLatin1Char('$')) {
        if (p->letters.isEmpty() && p->absCol) {
            return false;
        }
        p->absRow = true;
        ++i;
    }
    if (p->letters.isEmpty() && p->absCol) { // "$12": the anchor belongs to the row
        p->absCol = false;
        p->absRow = true;
    }
    const int ds = i;
    while (i < n && w[i] >= QLatin1Char('0') && w[i] <= QLatin1Char('9'))
        ++i;
    p->digits = w.mid(ds, i - ds);
    if (i != n || p->letters.size() > 3 || (p->letters.isEmpty() && p->digits.isEmpty()))
        return false;
    if (!p->letters.isEmpty()) {
        const int c = columnNumberOfLetters(p->letters);
        if (c == 0 || c > kMaxColumns)
            return false;
    }
    if (p->digits.size() > 7)
        return false;
    return true;
}

// Moves one part; false when it leaves the sheet.
bool shiftPart(Part& p, int dr, int dc, QString* out)
{
    QString s;
    if (!p.letters.isEmpty()) {
        int c = columnNumberOfLetters(p.letters);
        if (!p.absCol)
            c += dc;
        if (c < 1 || c > kMaxColumns)
            return false;
        if (p.absCol)
            s += QLatin1Char('$');
        s += columnLetters(c);
    }
    if (!p.digits.isEmpty()) {
        int r = p.digits.toInt();
        if (!p.absRow)
            r += dr;
        if (r < 1 || r > kMaxRows)
            return false;
        if (p.absRow)
            s += QLatin1Char('$');
        s += QString::number(r);
    }
    *out = s;
    return true;
}

int scanWord(const QString& f, int i)
{
    while (i < f.size() && isWordChar(f[i]))
        ++i;
    return i;
}

} // namespace

QString shiftFormulaReferences(const QString& f, int dr, int dc)
{
    if (dr == 0 && dc == 0)
        return f;
    QString out;
    out.reserve(f.size() + 8);
    const int n = f.size();
    int i = 0;
    while (i < n) {
        const QChar c = f[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // String literal or quoted sheet name; a doubled quote stays inside.
            int j = i + 1;
            while (j < n) {
                if (f[j] == c) {
                    if (j + 1 < n && f[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = std::min(j + 1, n);
            out += f.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('[')) {
            int depth = 0, j = i;
            for (; j < n; ++j) {
                if (f[j] == QLatin1Char('['))
                    ++depth;
                else if (f[j] == QLatin1Char(']') && --depth == 0)
                    break;
            }
            j = std::min(j + 1, n);
            out += f.mid(i, j - i);
            i = j;
            continue;
        }
        if (!isWordChar(c)) {
            out += c;
            ++i;
            continue;
        }
        const int end = scanWord(f, i);
        const QString word = f.mid(i, end - i);
        const QChar next = end < n ? f[end] : QChar();
        // Sheet prefixes, function names and names that merely look like references stay.
        if (next == QLatin1Char('!') || next == QLatin1Char('(')) {
            out += word;
            i = end;
            continue;
        }
        Part first;
        if (!splitRef(word, &first)) {
            out += word;
            i = end;
            continue;
        }
        const bool isCell = !first.letters.isEmpty() && !first.digits.isEmpty();
        if (isCell) {
            QString moved;
            out += shiftPart(first, dr, dc, &moved) ? moved : QStringLiteral("#REF!");
            i = end;
            continue;
        }
        // Whole columns "A:C" or whole rows "3:5": both ends are of the same kind.
        Part second;
        const int end2 = next == QLatin1Char(':') ? scanWord(f, end + 1) : end;
        if (end2 > end + 1 && splitRef(f.mid(end + 1, end2 - end - 1), &second)
            && first.letters.isEmpty() == second.letters.isEmpty()
            && first.digits.isEmpty() == second.digits.isEmpty()) {
            QString a, b;
            if (shiftPart(first, dr, dc, &a) && shiftPart(second, dr, dc, &b))
                out += a + QLatin1Char(':') + b;
            else
                out += QStringLiteral("#REF!");
            i = end2;
            continue;
        }
        out += word;
        i = end;
    }
    return out;
}

} // namespace orlimet::xlsx

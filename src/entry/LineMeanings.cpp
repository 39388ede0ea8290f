#include "LineMeanings.h"

#include <QRegularExpression>

#include <algorithm>

namespace orlimet {

namespace {

QStringList fields(const QString& rest)
{
    QStringList out;
    for (const QString& f : rest.split(QLatin1Char('|')))
        out << f.trimmed();
    return out;
}

// "-" none, "5", "-7", "6+7+8", "72+73".
std::optional<std::vector<SignedLine>> parseLines(const QString& text)
{
    std::vector<SignedLine> out;
    if (text == QLatin1String("-"))
        return out;
    static const QRegularExpression term(QStringLiteral("^(-?)(\\d{1,4})$"));
    for (const QString& t : text.split(QLatin1Char('+'))) {
        const auto m = term.match(t.trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        out.push_back({m.captured(2).toInt(), m.captured(1).isEmpty() ? 1 : -1});
    }
    return out;
}

} // namespace

std::optional<LineMeaningTable> parseLineMeanings(const QString& text, QString* error)
{
    LineMeaningTable table;
    QString sheet;
    int number = 0;
    auto failAt = [&](const QString& what) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(number).arg(what);
        return std::nullopt;
    };
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        ++number;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int space = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString word = space < 0 ? line : line.left(space);
        const QString rest = space < 0 ? QString() : line.mid(space).trimmed();
        if (word == QLatin1String("versions")) {
            table.versions = fields(rest);
        } else if (word == QLatin1String("sheet")) {
            sheet = rest;
        } else if (word == QLatin1String("line")) {
            const QStringList f = fields(rest);
            if (table.versions.isEmpty() || sheet.isEmpty())
                return failAt(QStringLiteral("a line before the versions and the sheet"));
            if (f.size() != table.versions.size() + 1)
                return failAt(QStringLiteral("expected a name and %1 line fields").arg(table.versions.size()));
            LineMeaning m{sheet, f[0], {}};
            for (int i = 0; i < table.versions.size(); ++i) {
                const auto lines = parseLines(f[i + 1]);
                if (!lines)
                    return failAt(QStringLiteral("bad lines \"%1\"").arg(f[i + 1]));
                if (!lines->empty())
                    m.lines[table.versions[i]] = *lines;
            }
            table.meanings.push_back(m);
        } else if (word == QLatin1String("detail")) {
            const QStringList f = fields(rest);
            if (sheet.isEmpty() || f.size() != 2 || !table.versions.contains(f[0]))
                return failAt(QStringLiteral("expected: detail VERSION | LINE LINE ..."));
            for (const QString& n : f[1].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int v = n.toInt(&ok);
                if (!ok)
                    return failAt(QStringLiteral("bad line \"%1\"").arg(n));
                table.details[{f[0], sheet}].insert(v);
            }
        } else {
            return failAt(QStringLiteral("unknown word \"%1\"").arg(word));
        }
    }
    return table;
}

std::vector<LineCarry> planLineCarries(const LineMeaningTable& table, const QString& sheet, const QString& from,
                                       const QString& to)
{
    std::vector<LineCarry> candidates;
    for (const LineMeaning& m : table.meanings) {
        if (m.sheet != sheet)
            continue;
        const auto source = m.lines.find(from);
        const auto target = m.lines.find(to);
        // A meaning split over several target lines cannot be divided up.
        if (source == m.lines.end() || target == m.lines.end() || target->second.size() != 1)
            continue;
        candidates.push_back({target->second.front().line, target->second.front().sign, source->second, m.name});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const LineCarry& a, const LineCarry& b) { return a.sources.size() > b.sources.size(); });
    std::vector<LineCarry> chosen;
    std::set<int> filled, used;
    for (const LineCarry& c : candidates) {
        if (filled.count(c.targetLine))
            continue;
        if (std::any_of(c.sources.begin(), c.sources.end(), [&](const SignedLine& s) { return used.count(s.line); }))
            continue;
        filled.insert(c.targetLine);
        for (const SignedLine& s : c.sources)
            used.insert(s.line);
        chosen.push_back(c);
    }
    return chosen;
}

bool tableCoversSheet(const LineMeaningTable& table, const QString& sheet)
{
    return std::any_of(table.meanings.begin(), table.meanings.end(),
                       [&](const LineMeaning& m) { return m.sheet == sheet; });
}

} // namespace orlimet

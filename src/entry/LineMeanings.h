#pragma once
// The table of lines of the same meaning in the report versions (line_meanings.txt of
// the program folder): how last year's figures reach this year's sheet when the two
// periods were stored in different versions. Pure text handling; no workbook.
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace orlimet {

// One line of a version, with the sign it enters the meaning with ("-7": line 7 negated,
// for a loss one version enters as a positive expense and another as a negative gain).
struct SignedLine {
    int line = 0;
    int sign = 1;
    bool operator==(const SignedLine& o) const { return line == o.line && sign == o.sign; }
};

struct LineMeaning {
    QString sheet;
    QString name;
    std::map<QString, std::vector<SignedLine>> lines; // version id -> its lines (none: absent)
};

struct LineMeaningTable {
    QStringList versions;
    std::vector<LineMeaning> meanings;
    // Lines that are only a part of another line (the 其中 lines): never "left behind".
    std::map<std::pair<QString, QString>, std::set<int>> details; // (version, sheet) -> lines
};

// Reads the table's text; nullopt with *error ("line N: what") when it is malformed.
std::optional<LineMeaningTable> parseLineMeanings(const QString& text, QString* error);

// A target line of version `to` and the lines of version `from` that make it up.
struct LineCarry {
    int targetLine = 0;
    int targetSign = 1;
    std::vector<SignedLine> sources;
    QString meaning;
};

// The carries of one sheet from version `from` to version `to`: each meaning that the
// target version holds in one line and the source version in one or more; when two
// meanings fill the same target line (a line that absorbed others in a later format),
// the one drawing on more source lines wins, and no source line is used twice.
std::vector<LineCarry> planLineCarries(const LineMeaningTable& table, const QString& sheet, const QString& from,
                                       const QString& to);

bool tableCoversSheet(const LineMeaningTable& table, const QString& sheet);

} // namespace orlimet

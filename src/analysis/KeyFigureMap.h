#pragma once
// Where a template keeps each key figure: the BOOK.keys file the template generator
// writes beside the template, one "FIGURE|SHEET|ROW|COLUMN|OPENING COLUMN|LABEL" line each
// (files of earlier generators have no LABEL).
// A later template brings its own file, so the analysis knows no cell address itself.
#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <utility>
#include <optional>

namespace orlimet::analysis {

struct KeyCell {
    QString sheet;
    int row = 0;
    int column = 0;
    int openingColumn = 0; // balances: the opening-balance column; 0 when none
    QString label;         // the line's label as the form prints it; empty when not known
};

class KeyFigureMap {
public:
    // nullopt with a message naming the line when the text is not a keys file or lacks a
    // figure every version defines.
    static std::optional<KeyFigureMap> parse(const QString& text, QString* error);
    static std::optional<KeyFigureMap> load(const QString& path, QString* error);

    const KeyCell* find(const QString& figure) const;
    // The sheets the figures lie on.
    QStringList sheets() const;
    // Every cell a figure is read from (closing and opening columns), by sheet.
    std::map<QString, std::set<std::pair<int, int>>> cells() const;

private:
    std::map<QString, KeyCell> cells_;
};

// The reason of every figure when a version's keys file is not there.
QString missingKeysFile(const QString& fileName);

// "report2007_1.xlsx" -> "report2007_1.keys".
QString keysFileOfTemplate(const QString& templateFile);

} // namespace orlimet::analysis

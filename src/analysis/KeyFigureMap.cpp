#include "KeyFigureMap.h"

#include "KeyFigureNames.h"

#include <QFile>
#include <QFileInfo>

namespace orlimet::analysis {

std::optional<KeyFigureMap> KeyFigureMap::parse(const QString& text, QString* error)
{
    KeyFigureMap map;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char('|'));
        bool okRow = false, okCol = false, okOpen = false;
        KeyCell c;
        if (f.size() == 5 || f.size() == 6) {
            c.sheet = f[1];
            c.row = f[2].toInt(&okRow);
            c.column = f[3].toInt(&okCol);
            c.openingColumn = f[4].toInt(&okOpen);
            if (f.size() == 6)
                c.label = f[5];
        }
        if (!okRow || !okCol || !okOpen || c.row < 1 || c.column < 1 || c.openingColumn < 0 || c.sheet.isEmpty()) {
            *error = QStringLiteral("关键项目定义第%1行格式不正确").arg(i + 1);
            return std::nullopt;
        }
        map.cells_[f[0]] = c;
    }
    for (const auto& n : kKeyFigureNames) {
        if (n.everyVersion && !map.cells_.count(QString::fromUtf8(n.name))) {
            *error = QStringLiteral("关键项目定义缺少“%1”").arg(QString::fromUtf8(n.name));
            return std::nullopt;
        }
    }
    return map;
}

std::optional<KeyFigureMap> KeyFigureMap::load(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = missingKeysFile(QFileInfo(path).fileName());
        return std::nullopt;
    }
    return parse(QString::fromUtf8(f.readAll()), error);
}

const KeyCell* KeyFigureMap::find(const QString& figure) const
{
    const auto it = cells_.find(figure);
    return it == cells_.end() ? nullptr : &it->second;
}

QStringList KeyFigureMap::sheets() const
{
    QStringList out;
    for (const auto& [name, cell] : cells_)
        if (!out.contains(cell.sheet))
            out << cell.sheet;
    return out;
}

std::map<QString, std::set<std::pair<int, int>>> KeyFigureMap::cells() const
{
    std::map<QString, std::set<std::pair<int, int>>> out;
    for (const auto& [name, cell] : cells_) {
        out[cell.sheet].insert({cell.row, cell.column});
        if (cell.openingColumn > 0)
            out[cell.sheet].insert({cell.row, cell.openingColumn});
    }
    return out;
}

QString missingKeysFile(const QString& fileName)
{
    return QStringLiteral("找不到关键项目定义文件“%1”").arg(fileName);
}

QString keysFileOfTemplate(const QString& templateFile)
{
    const int dot = templateFile.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? templateFile : templateFile.left(dot)) + QStringLiteral(".keys");
}

} // namespace orlimet::analysis

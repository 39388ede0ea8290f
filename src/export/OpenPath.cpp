#include "OpenPath.h"

#include "app/UiServices.h"

#include <QDir>

namespace orlimet {

QString browseForFolder(UiServices& ui, const QString& title)
{
    const QString chosen = ui.pickFolder(title.isEmpty() ? QStringLiteral("选择目录") : title);
    if (chosen.isEmpty())
        return QString();
    QString path = QDir::toNativeSeparators(QDir::cleanPath(chosen));
    // cleanPath keeps the separator of a root and drops any other trailing one.
    return path;
}

} // namespace orlimet

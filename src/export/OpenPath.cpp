#include "OpenPath.h"

#include "common/UiServices.h"

#include <QDir>

namespace orlimet {

QString browseForFolder(UiServices& ui, const QString& title)
{
    // No folder of its own to start from: the user's home, as a desktop browser starts.
    const QString chosen = ui.pickFolder(title.isEmpty() ? QStringLiteral("选择目录") : title, QDir::homePath());
    if (chosen.isEmpty())
        return QString();
    // cleanPath keeps the separator of a root and drops any other trailing one.
    return QDir::toNativeSeparators(QDir::cleanPath(chosen));
}

} // namespace orlimet

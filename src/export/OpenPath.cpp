#include "OpenPath.h"

#include "common/UiServices.h"
#include "data/Settings.h"

#include <QDir>

namespace orlimet {

QString browseForFolder(UiServices& ui, const QString& title, const Settings* settings)
{
    // Where the person went last time, else the user's home, as a desktop browser starts.
    const QString start = settings ? settings->startFolder(QDir::homePath()) : QDir::homePath();
    const QString chosen = ui.pickFolder(title.isEmpty() ? QStringLiteral("选择目录") : title, start);
    if (chosen.isEmpty())
        return QString();
    if (settings)
        settings->setLastFolder(chosen);
    // cleanPath keeps the separator of a root and drops any other trailing one.
    return QDir::toNativeSeparators(QDir::cleanPath(chosen));
}

} // namespace orlimet

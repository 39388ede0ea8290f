#include "RegularFilesOnly.h"

#include <QFileSystemModel>

namespace orlimet {

bool RegularFilesOnly::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files)
        return true;
    const QFileInfo info = files->fileInfo(files->index(sourceRow, 0, sourceParent));
    // Folders stay so the person can move through them; QFileInfo::isFile is false for
    // pipes, sockets and devices.
    return info.isDir() || info.isFile();
}

} // namespace orlimet

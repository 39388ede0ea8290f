#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlimet::platform {

namespace {

QByteArray local(const QString& path) { return QFile::encodeName(path); }

bool failWith(int e, QString* error)
{
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(e));
    return false;
}

} // namespace

bool isSymbolicLink(const QString& path)
{
    struct stat st;
    return ::lstat(local(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool makeOwnerOnly(const QString& path, QString* error)
{
    // O_NOFOLLOW: a link put under the name is refused, and its target keeps its mode.
    const int fd = ::open(local(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failWith(errno, error);
    struct stat st;
    int e = 0;
    if (::fstat(fd, &st) != 0)
        e = errno;
    else if (::fchmod(fd, S_ISDIR(st.st_mode) ? 0700 : 0600) != 0)
        e = errno;
    ::close(fd);
    return e == 0 || failWith(e, error);
}

bool isOwnerOnly(const QString& path)
{
    struct stat st;
    if (::lstat(local(path).constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return false;
    return (st.st_mode & 077) == 0 && st.st_uid == ::geteuid();
}

bool makeOwnerOnlyFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    if (!makeOwnerOnlyFolder(QFileInfo(clean).absolutePath()))
        return false;
    return ::mkdir(local(clean).constData(), 0700) == 0 || errno == EEXIST;
}

} // namespace orlimet::platform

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

// Best effort: the rename is durable once the folder's entry is on disk.
void syncFolderOf(const QString& path)
{
    const int fd = ::open(local(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

mode_t modeFor(const QString& target)
{
    struct stat st;
    if (::lstat(local(target).constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const QByteArray& bytes, int* errorNumber)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *errorNumber = errno;
            return false;
        }
        if (n == 0) {
            *errorNumber = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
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

bool renameReplacing(const QString& from, const QString& to, QString* error)
{
    return ::rename(local(from).constData(), local(to).constData()) == 0 || failWith(errno, error);
}

bool replaceFileWith(const QString& target, const QByteArray& bytes, bool ownerOnly, int* errorNumber)
{
    const QFileInfo info(target);
    QByteArray pattern = local(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        *errorNumber = errno;
        return false;
    }
    int e = 0;
    bool ok = writeAll(fd, bytes, &e);
    if (ok && ::fsync(fd) != 0) {
        e = errno;
        ok = false;
    }
    // mkstemp's file is private; a document gets the target's permissions or the usual ones.
    if (!ownerOnly)
        ::fchmod(fd, modeFor(target));
    if (::close(fd) != 0 && ok) {
        e = errno;
        ok = false;
    }
    if (ok && ::rename(pattern.constData(), local(target).constData()) != 0) {
        e = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(pattern.constData());
        *errorNumber = e;
        return false;
    }
    syncFolderOf(target);
    return true;
}

bool commitFile(const QString& temporary, const QString& target, int* errorNumber)
{
    const QByteArray from = local(temporary);
    int e = 0;
    const int fd = ::open(from.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        e = errno;
    } else {
        if (::fsync(fd) != 0)
            e = errno;
        if (::close(fd) != 0 && e == 0)
            e = errno;
    }
    if (e == 0 && ::rename(from.constData(), local(target).constData()) != 0)
        e = errno;
    if (e != 0) {
        ::unlink(from.constData());
        *errorNumber = e;
        return false;
    }
    syncFolderOf(target);
    return true;
}

} // namespace orlimet::platform

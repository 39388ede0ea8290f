#include "WholeFile.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlimet {

namespace {

QByteArray local(const QString& path) { return QFile::encodeName(path); }

// Best effort: the rename is durable once the folder's entry is on disk.
void syncFolderOf(const QString& path)
{
    const int fd = ::open(local(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The name the rename will replace. A symbolic link under the name is refused: in a
// shared folder another user could point it at any file of ours. Only a regular file or
// a new name may be written, never a device, pipe or folder.
bool checkTarget(const QString& target, QString* error)
{
    if (platform::isSymbolicLink(target)) {
        *error = QStringLiteral("同名的对象是符号链接，不能写入");
        return false;
    }
    const QFileInfo info(target);
    if (info.exists() && !info.isFile()) {
        *error = QStringLiteral("同名的对象不是普通文件，不能替换它");
        return false;
    }
    return true;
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

QString fileErrorText(int e)
{
    switch (e) {
    case ENOSPC: return QStringLiteral("磁盘空间不足");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("磁盘配额已用完");
#endif
    case EFBIG: return QStringLiteral("文件超过了允许的大小");
    case EACCES:
    case EPERM: return QStringLiteral("没有写入权限");
    case EROFS: return QStringLiteral("磁盘是只读的");
    case ENOENT: return QStringLiteral("文件夹不存在");
    case ENOTDIR: return QStringLiteral("路径中有一项不是文件夹");
    case EISDIR: return QStringLiteral("同名的对象是文件夹");
    case ENAMETOOLONG: return QStringLiteral("文件名过长");
    case EIO: return QStringLiteral("读写设备出错");
    case EMFILE:
    case ENFILE: return QStringLiteral("打开的文件过多");
    default: break;
    }
    return QStringLiteral("系统错误 %1（%2）").arg(e).arg(QString::fromLocal8Bit(std::strerror(e)));
}

QString temporaryNameBeside(const QString& path)
{
    const QFileInfo info(path);
    return info.absoluteDir().filePath(QStringLiteral(".%1.%2.part").arg(info.fileName()).arg(::getpid()));
}

namespace {

bool writeWith(const QString& path, const QByteArray& bytes, bool ownerOnly, QString* error)
{
    const QString& target = path;
    QString why;
    if (!checkTarget(target, &why)) {
        *error = why;
        return false;
    }
    const QFileInfo info(target);
    QByteArray pattern = local(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = fileErrorText(errno);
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
        *error = fileErrorText(e);
        return false;
    }
    syncFolderOf(target);
    return true;
}

} // namespace

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeWith(path, bytes, false, error);
}

bool writeOwnerOnlyFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeWith(path, bytes, true, error);
}

bool commitFinishedFile(const QString& temporary, const QString& target, QString* error)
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
        *error = fileErrorText(e);
        return false;
    }
    syncFolderOf(target);
    return true;
}

} // namespace orlimet

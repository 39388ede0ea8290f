#include "WholeFile.h"

#include "platform/FileSystem.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace orlimet {

namespace {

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

bool writeWith(const QString& target, const QByteArray& bytes, bool ownerOnly, QString* error)
{
    QString why;
    if (!checkTarget(target, &why)) {
        *error = why;
        return false;
    }
    int e = 0;
    if (!platform::replaceFileWith(target, bytes, ownerOnly, &e)) {
        *error = fileErrorText(e);
        return false;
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
    int e = 0;
    if (!platform::commitFile(temporary, target, &e)) {
        *error = fileErrorText(e);
        return false;
    }
    return true;
}

} // namespace orlimet

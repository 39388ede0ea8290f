#include "TinyDisk.h"

#include <QByteArray>
#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <fcntl.h>

namespace orlimet::testing {

TinyDisk::TinyDisk(int kilobytes)
{
    const QByteArray options = QByteArray("size=") + QByteArray::number(kilobytes) + "k";
    mounted_ = dir_.isValid()
        && ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
}

TinyDisk::~TinyDisk()
{
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

qint64 TinyDisk::freeBytes() const
{
    struct statvfs st;
    if (::statvfs(QFile::encodeName(dir_.path()).constData(), &st) != 0)
        return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

bool TinyDisk::leaveFree(qint64 wanted)
{
    const QByteArray name = QFile::encodeName(filePath(QStringLiteral("filler")));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    qint64 written = 0;
    while (::write(fd, block.constData(), size_t(block.size())) == block.size())
        written += block.size();
    // tmpfs counts whole pages: give back what should stay free.
    const bool ok = ::ftruncate(fd, written - ((wanted + 4095) / 4096) * 4096) == 0;
    ::close(fd);
    return ok;
}

} // namespace orlimet::testing

#include "DataFileInUse.h"

#include <QLockFile>

namespace orlimet {

DataFileInUse::DataFileInUse() = default;
DataFileInUse::~DataFileInUse() = default;

std::optional<QString> DataFileInUse::claim(const QString& dataFilePath)
{
    const QString path = dataFilePath + QStringLiteral(".lock");
    if (lock_ && path_ == path && lock_->isLocked())
        return std::nullopt;
    lock_ = std::make_unique<QLockFile>(path);
    path_ = path;
    // A program that died leaves its lock behind; QLockFile finds it stale by its process.
    if (lock_->tryLock(0))
        return std::nullopt;
    if (lock_->error() != QLockFile::LockFailedError)
        return std::nullopt;
    qint64 pid = 0;
    QString host, app;
    lock_->getLockInfo(&pid, &host, &app);
    return QStringLiteral("进程 %1，计算机 %2").arg(pid).arg(host);
}

} // namespace orlimet

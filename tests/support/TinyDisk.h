#pragma once
// A small file system of its own (tmpfs mounted on a temporary folder) for tests of
// what a full disk does to writers. Mounting needs the right to mount; where the
// machine refuses it, available() is false and the test skips.
#include <QString>
#include <QTemporaryDir>

namespace orlimet::testing {

class TinyDisk {
public:
    explicit TinyDisk(int kilobytes = 64);
    ~TinyDisk();
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool available() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Fills the disk with a file named "filler" until only about freeBytes stay free.
    bool leaveFree(qint64 freeBytes);
    qint64 freeBytes() const;

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

} // namespace orlimet::testing

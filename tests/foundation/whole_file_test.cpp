// The one writer of whole files: a full disk, a file-size limit, a missing folder or
// something other than a file under the name fails in words and leaves the folder as
// it was; success replaces the file in one step with the old permissions.
#include "TinyDisk.h"

#include "common/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orlimet;
using orlimet::testing::TinyDisk;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(WholeFile, ReplacesTheFileInOneStepKeepingItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.bin");
    QString error;
    ASSERT_TRUE(writeWholeFile(path, "first", &error)) << error.toStdString();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(writeWholeFile(path, QByteArray(100'000, 'b'), &error)) << error.toStdString();
    EXPECT_EQ(bytesOf(path), QByteArray(100'000, 'b'));
    EXPECT_EQ(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(entries(dir.path()), QStringList({"out.bin"}));
}

// In a shared folder another user could put a link under the name of an export and
// have it land on any file of ours: a link (to a file, dangling, to a folder) is
// refused, and neither it nor its target changes.
TEST(WholeFile, ALinkUnderTheNameIsRefusedAndItsTargetUntouched)
{
    QTemporaryDir dir;
    const QString victim = dir.filePath("victim.txt");
    QString error;
    ASSERT_TRUE(writeWholeFile(victim, "mine", &error));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    const struct {
        const char* name;
        QString target;
    } links[] = {{"to-file.zip", victim}, {"dangling.zip", dir.filePath("nowhere.txt")}, {"to-folder.zip", dir.filePath("sub")}};
    for (const auto& l : links) {
        const QString link = dir.filePath(l.name);
        ASSERT_TRUE(QFile::link(l.target, link));
        EXPECT_FALSE(writeWholeFile(link, "evil", &error)) << l.name;
        EXPECT_EQ(error, "同名的对象是符号链接，不能写入") << l.name;
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << l.name;
    }
    EXPECT_EQ(bytesOf(victim), "mine");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere.txt")));
    EXPECT_EQ(entries(dir.path()), QStringList({"dangling.zip", "sub", "to-file.zip", "to-folder.zip", "victim.txt"}));
}

TEST(WholeFile, FailuresSayWhyAndLeaveTheFolderAsItWas)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(writeWholeFile(dir.filePath("gone/out.bin"), "x", &error));
    EXPECT_EQ(error, "文件夹不存在");

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_FALSE(writeWholeFile(dir.filePath("folder"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    const QByteArray fifo = QFile::encodeName(dir.filePath("pipe"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    EXPECT_FALSE(writeWholeFile(dir.filePath("pipe"), "x", &error)); // never blocks on the pipe
    EXPECT_TRUE(error.contains("不是普通文件")) << error.toStdString();
    EXPECT_EQ(entries(dir.path()), QStringList({"folder", "pipe"}));
    EXPECT_FALSE(fileErrorText(EINVAL).isEmpty());
    EXPECT_FALSE(fileErrorText(EINVAL).contains("Unknown error"));
}

// Free space of 0, 4 and 8 KB: the small write buffered by Qt and lost at the flush
// once reported success here and left a damaged file in place.
TEST(WholeFile, AFullDiskIsAFailureInWordsAndTheOldFileStays)
{
    for (const int freeKb : {0, 4, 8}) {
        SCOPED_TRACE(freeKb);
        TinyDisk disk(64);
        if (!disk.available())
            GTEST_SKIP() << "this machine does not allow mounting a small file system";
        const QString path = disk.filePath("report.zip");
        QString error;
        ASSERT_TRUE(writeWholeFile(path, "the old archive", &error)) << error.toStdString();
        ASSERT_TRUE(disk.leaveFree(freeKb * 1024));
        for (const int size : {freeKb * 1024 + 1'000, 12'000, 40'000}) { // each more than is free
            EXPECT_FALSE(writeWholeFile(path, QByteArray(size, 'z'), &error)) << size;
            EXPECT_EQ(error, "磁盘空间不足");
            EXPECT_EQ(bytesOf(path), "the old archive");
            EXPECT_EQ(entries(disk.path()), QStringList({"filler", "report.zip"}));
        }
    }
}

// The same failure through a size limit, which needs no mount: the writing process
// gets EFBIG where the disk would have said "full".
TEST(WholeFile, AFileSizeLimitIsAFailureInWords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("limited.xls");
    QString error;
    ASSERT_TRUE(writeWholeFile(path, "old", &error));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8192, 8192};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QString why;
        const bool wrote = writeWholeFile(path, QByteArray(12'000, 'q'), &why);
        _exit(!wrote && why == fileErrorText(EFBIG) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(bytesOf(path), "old");
    EXPECT_EQ(entries(dir.path()), QStringList({"limited.xls"}));
}

// The delivery archive built from the delivered template: entries, their order and
// content after unscrambling, and failures that leave the folder as it was.
#include "ExportFixture.h"
#include "TinyDisk.h"

#include "common/CodeFileName.h"
#include "export/DeliveryArchive.h"
#include "export/ExportNames.h"
#include "workbook/Workbook.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orlimet;
using namespace orlimet::testing;

namespace {

class DeliveryArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(readXlsx(deliveredTemplate(), wb, &error)) << error.toStdString();
        // Entries the formulas carry into totals, a text, a negative number.
        wb.enter(2, 5, 3, "1000");
        wb.enter(2, 6, 3, "250.5");
        wb.enter(3, 4, 3, "8000");
        wb.enter(4, 5, 3, "-12.25");
        names = deliveryNames(dir.path(), "110105123456789", "2009", "2", "2007年版", "1");
    }
    void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    Workbook wb;
    DeliveryNames names;
};

TEST_F(DeliveryArchiveTest, FourScrambledValuesOnlySheetsUnderTheirBareNamesInTableOrder)
{
    // An older archive of the same name is replaced whole, not appended to.
    write(names.archivePath(), "an older archive that is no ZIP at all");
    const DeliveryOutcome out = writeDeliveryArchive(wb, names, 0x5A);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(out.archivePath, names.archivePath());
    EXPECT_EQ(folderState(dir.path()).names, QStringList{"110105123456789_2009_2_01_new_1.zip"});

    // Scrambled as stored: no entry starts with the OLE2 signature.
    const std::vector<ArchiveEntry> scrambled = archiveEntries(out.archivePath, 0);
    ASSERT_EQ(scrambled.size(), 4u);
    for (const ArchiveEntry& e : scrambled)
        EXPECT_FALSE(e.bytes.startsWith("\xD0\xCF\x11\xE0")) << e.name.toStdString();

    const std::vector<ArchiveEntry> entries = archiveEntries(out.archivePath, 0x5A);
    ASSERT_EQ(entries.size(), 4u);
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name.toStdString());
        EXPECT_EQ(entries[i].name, names.sheetFiles[i]);
        EXPECT_EQ(entries[i].bytes.size(), scrambled[i].bytes.size());
        const int sheet = wb.findSheet(exportSheets()[i].name);
        ASSERT_GT(sheet, 0);
        expectValuesOfSheet(readBackEntry(entries[i]), wb, sheet);
    }
    // A total computed from the entries arrives as its value.
    const QJsonObject balance = test::sheetOf(readBackEntry(entries[0]), 0);
    EXPECT_EQ(test::cellOf(balance, 16, 3)["value"].toDouble(), 1250.5);
}

TEST_F(DeliveryArchiveTest, FailuresNameTheFileAndLeaveTheFolderAsItWas)
{
    write(names.archivePath(), "the archive of an earlier export");
    write(dir.filePath("other.txt"), "x");
    const FolderState before = folderState(dir.path());

    // A sheet of the table missing from the workbook.
    Workbook missing;
    QString error;
    ASSERT_TRUE(readXlsx(deliveredTemplate(), missing, &error));
    missing.sheet(missing.findSheet("利润表")).setName("利润表(旧)");
    DeliveryOutcome out = writeDeliveryArchive(missing, names, 0x5A);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QDir::toNativeSeparators(names.sheetPath(2)))) << out.error.toStdString();
    EXPECT_TRUE(out.error.contains("利润表")) << out.error.toStdString();
    EXPECT_EQ(folderState(dir.path()), before);

    // A typed period that would put a separator into the names.
    out = writeDeliveryArchive(wb, deliveryNames(dir.path(), "T", "2009", "../1", "2007年版", "1"), 0x5A);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains("../1")) << out.error.toStdString();
    EXPECT_EQ(folderState(dir.path()), before);

    // A folder that does not exist.
    const DeliveryNames nowhere = deliveryNames(dir.filePath("gone"), "T", "2009", "2", "2007年版", "1");
    out = writeDeliveryArchive(wb, nowhere, 0x5A);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QDir::toNativeSeparators(nowhere.archivePath()))) << out.error.toStdString();
    EXPECT_EQ(folderState(dir.path()), before);
}

TEST_F(DeliveryArchiveTest, AFailedRenameLeavesTheFolderAsItWas)
{
    // A folder under the archive's name: the finished temporary file cannot take its place.
    ASSERT_TRUE(QDir(dir.path()).mkdir(names.archiveFile));
    const FolderState before = folderState(dir.path());
    const DeliveryOutcome out = writeDeliveryArchive(wb, names, 0x5A);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.startsWith("无法写入文件“" + QDir::toNativeSeparators(names.archivePath()) + "”："))
        << out.error.toStdString();
    EXPECT_EQ(folderState(dir.path()), before);
}

TEST_F(DeliveryArchiveTest, AnUnwritableFolderLeavesItAsItWas)
{
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    QFile probe(dir.filePath("probe"));
    if (probe.open(QIODevice::WriteOnly)) { // an administrator writes anyway
        probe.close();
        probe.remove();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "this user may write into read-only folders";
    }
    const DeliveryOutcome out = writeDeliveryArchive(wb, names, 0x5A);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QDir::toNativeSeparators(names.archivePath()))) << out.error.toStdString();
    EXPECT_TRUE(folderState(dir.path()).names.isEmpty());
}

// Another user of a shared folder puts a link where the archive will go: the export
// refuses, and the file the link points at keeps its bytes.
TEST_F(DeliveryArchiveTest, ALinkUnderTheArchivesNameIsRefused)
{
    QTemporaryDir victimDir;
    const QString victim = victimDir.filePath("thesis.doc");
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("years of work");
    f.close();
    ASSERT_TRUE(QFile::link(victim, names.archivePath()));
    const DeliveryOutcome out = writeDeliveryArchive(wb, names, 0x5A);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.endsWith("同名的对象是符号链接，不能写入")) << out.error.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "years of work");
    EXPECT_TRUE(QFileInfo(names.archivePath()).isSymLink());
}

// A taxpayer code from the data file that would lead out of the chosen folder.
TEST_F(DeliveryArchiveTest, ACodeThatIsNoFileNameIsRefused)
{
    for (const char* code : {"../../home/x", "..", "a/b", ".hidden", "a\\b"}) {
        const DeliveryNames bad = deliveryNames(dir.path(), code, "2009", "2", "2007年版", "1");
        const DeliveryOutcome out = writeDeliveryArchive(wb, bad, 0x5A);
        EXPECT_FALSE(out.ok) << code;
        EXPECT_TRUE(out.error.startsWith("无法导出：纳税人识别号")) << out.error.toStdString();
    }
    EXPECT_TRUE(codeFileNameProblem("110105123456789").isEmpty());
    EXPECT_TRUE(folderState(dir.path()).names.isEmpty());
}

TEST_F(DeliveryArchiveTest, ANearlyFullDiskIsAFailureNotADamagedArchive)
{
    for (const int freeKb : {0, 4, 8}) {
        SCOPED_TRACE(freeKb);
        orlimet::testing::TinyDisk disk(64);
        if (!disk.available())
            GTEST_SKIP() << "this machine does not allow mounting a small file system";
        ASSERT_TRUE(disk.leaveFree(freeKb * 1024));
        const DeliveryNames full = deliveryNames(disk.path(), "110105123456789", "2009", "2", "2007年版", "1");
        const FolderState before = folderState(disk.path());
        const DeliveryOutcome out = writeDeliveryArchive(wb, full, 0x5A);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.error, "无法写入文件“" + QDir::toNativeSeparators(full.archivePath()) + "”：磁盘空间不足");
        EXPECT_EQ(folderState(disk.path()), before);
    }
}

TEST(ArchiveReading, ForeignBytesAreNoZip)
{
    std::vector<ArchiveEntry> entries;
    QString error;
    EXPECT_FALSE(unzipEntries("PK\x03\x04 but nothing else", &entries, &error));
    EXPECT_FALSE(error.isEmpty());
    QByteArray zip;
    ASSERT_TRUE(zipEntries({{"a.xls", "1"}, {"b.xls", "22"}}, &zip, &error)) << error.toStdString();
    ASSERT_TRUE(unzipEntries(zip, &entries, &error)) << error.toStdString();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "b.xls");
    EXPECT_EQ(entries[1].bytes, "22");
    ArchiveLimits tiny;
    tiny.maxEntryBytes = 1;
    EXPECT_FALSE(unzipEntries(zip, &entries, &error, tiny)); // an entry above the size limit
}

// Archive bombs: a few hundred kilobytes that would inflate to hundreds of megabytes are
// refused on their stated sizes and count, before anything is inflated.
TEST(ArchiveReading, BombsAreRefusedBeforeInflating)
{
    QString error;
    std::vector<ArchiveEntry> entries;
    auto zipOf = [&](const std::vector<ArchiveEntry>& in) {
        QByteArray zip;
        EXPECT_TRUE(zipEntries(in, &zip, &error)) << error.toStdString();
        return zip;
    };
    const QByteArray zeros(12 * 1024 * 1024, '\0');
    const QByteArray bigEntries = zipOf({{"1.xls", zeros}, {"2.xls", zeros}, {"3.xls", zeros}});
    EXPECT_LT(bigEntries.size(), 200 * 1024);
    EXPECT_FALSE(unzipEntries(bigEntries, &entries, &error));
    EXPECT_EQ(error, "压缩文件解压后过大（超过 32 MB）");
    EXPECT_TRUE(entries.empty());

    EXPECT_FALSE(unzipEntries(zipOf({{"1.xls", QByteArray(17 * 1024 * 1024, 'x')}}), &entries, &error));
    EXPECT_EQ(error, "“1.xls”过大");

    std::vector<ArchiveEntry> many;
    for (int i = 0; i < 17; ++i)
        many.push_back({QString::number(i), "x"});
    EXPECT_FALSE(unzipEntries(zipOf(many), &entries, &error));
    EXPECT_EQ(error, "压缩文件中有 17 个文件，多于允许的 16 个");
}

// An entry whose headers state a smaller size than it inflates to is stopped there.
TEST(ArchiveReading, AnEntryInflatingPastItsStatedSizeIsRefused)
{
    QString error;
    QByteArray zip;
    ASSERT_TRUE(zipEntries({{"a.xls", QByteArray(100000, 'a')}}, &zip, &error));
    // Uncompressed size: offset 22 of the local header, 24 of the central directory's.
    auto patch = [&](const QByteArray& signature, int offset) {
        const qsizetype at = zip.indexOf(signature);
        ASSERT_GE(at, 0);
        const char ten[4] = {10, 0, 0, 0};
        zip.replace(at + offset, 4, QByteArray(ten, 4));
    };
    patch(QByteArray("PK\x03\x04", 4), 22);
    patch(QByteArray("PK\x01\x02", 4), 24);
    std::vector<ArchiveEntry> entries;
    EXPECT_FALSE(unzipEntries(zip, &entries, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(entries.empty());
}

} // namespace

// The batch service over the fixture's taxpayers: the list, the outcomes against the
// single-period verification, the archives against the single-period export, and
// what a folder that refuses an archive does to a run.
#include "BatchFixture.h"

#include "batch/BatchReport.h"
#include "batch/BatchRun.h"
#include "export/DeliveryArchive.h"
#include "export/ExportNames.h"
#include "export/StoredPeriodExport.h"
#include "validation/StoredPeriodVerification.h"

#include "TinyDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orlimet;
using namespace orlimet::testing;
using namespace orlimet::testing::batchdata;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const BatchTaxpayer& byCode(const BatchRun& run, const QString& code)
{
    for (const BatchTaxpayer& t : run.taxpayers())
        if (t.code == code)
            return t;
    ADD_FAILURE() << "not listed: " << code.toStdString();
    static const BatchTaxpayer none;
    return none;
}

class BatchRunTest : public BatchTest {};

TEST_F(BatchRunTest, ListsEveryTaxpayerOfTheUserWithTheOutcomeOfItsStoredPeriod)
{
    BatchRun run(session, "2009", "4");
    run.list();
    ASSERT_EQ(run.taxpayers().size(), 6u); // bob's taxpayer is not alice's
    for (size_t i = 0; i < run.taxpayers().size(); ++i)
        run.verify(i);

    const struct {
        QString code;
        BatchOutcome outcome;
        const char* version;
        const char* industry;
        bool rejected;
    } expected[] = {
        {kPass2007, BatchOutcome::Passed, "2007年版", "工业企业", false},
        {kFailRule2007, BatchOutcome::Failed, "2007年版", "房地产企业", false},
        {kPass2005, BatchOutcome::Passed, "2005年版", "其他企业", false},
        {kFailNumber2005, BatchOutcome::Failed, "2005年版", "工业企业", true},
        {kNotStored, BatchOutcome::NotStored, "2007年版", "其他企业", false},
        {kNoTemplate, BatchOutcome::CannotVerify, "2009年版", "房地产企业", false},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.code.toStdString());
        const BatchTaxpayer& t = byCode(run, e.code);
        EXPECT_EQ(t.outcome, e.outcome);
        EXPECT_EQ(t.stored, e.outcome != BatchOutcome::NotStored);
        EXPECT_EQ(t.versionLabel, QString::fromUtf8(e.version));
        EXPECT_EQ(industryName(t.industry), QString::fromUtf8(e.industry));
        EXPECT_EQ(t.rejectedCount > 0, e.rejected);
    }
    EXPECT_TRUE(byCode(run, kNoTemplate).reason.contains("模板")) << byCode(run, kNoTemplate).reason.toStdString();
    EXPECT_EQ(byCode(run, kPass2007).forcedText.trimmed(), "所有数据已经通过校验！可导出");
    EXPECT_TRUE(byCode(run, kFailRule2007).forcedText.contains(kFailRule2007));
    EXPECT_EQ(batchSummary(run.counts(), false), "合计 6 户：通过 2，未通过 2，无法校验 1，未保存 1");
    EXPECT_EQ(run.exitCode(), 1);
}

TEST_F(BatchRunTest, GivesTheSameResultsAsTheSinglePeriodVerification)
{
    BatchRun run(session, "2009", "4");
    run.list();
    for (size_t i = 0; i < run.taxpayers().size(); ++i) {
        run.verify(i);
        const BatchTaxpayer& t = run.taxpayers()[i];
        if (t.outcome != BatchOutcome::Passed && t.outcome != BatchOutcome::Failed)
            continue;
        const StoredPeriodVerification single = verifyStoredPeriod(session, t.code, "2009", "4");
        EXPECT_EQ(t.forcedText, single.forcedText) << t.code.toStdString();
        EXPECT_EQ(t.advisoryText, single.advisoryText) << t.code.toStdString();
        EXPECT_EQ(t.rejectedCount, int(single.rejected.size()));
        EXPECT_EQ(t.advisoryCount, messageCount(single.advisoryText));
    }
}

TEST_F(BatchRunTest, ExportsTheArchivesOfPassingTaxpayersAsTheSinglePeriodExportMakesThem)
{
    const QString to = subfolder("all");
    BatchRun run(session, "2009", "4");
    run.list();
    int written = 0;
    for (size_t i = 0; i < run.taxpayers().size(); ++i)
        written += run.exportTo(i, to) == BatchRun::ExportStep::Written;
    EXPECT_EQ(written, 2);
    const QString a2007 = deliveryNames("", kPass2007, "2009", "4", "2007年版", "1").archiveFile;
    const QString a2005 = deliveryNames("", kPass2005, "2009", "4", "2005年版", "3").archiveFile;
    EXPECT_EQ(QDir(to).entryList(QDir::Files, QDir::Name), QStringList({a2007, a2005}));
    EXPECT_EQ(byCode(run, kPass2007).archivePath, QDir::toNativeSeparators(QDir(to).filePath(a2007)));
    EXPECT_TRUE(byCode(run, kFailRule2007).archivePath.isEmpty());

    // Entry for entry, byte for byte, what the single export writes (the archives' own
    // time stamps may differ: the two runs can fall into different seconds).
    const QString single = subfolder("single");
    auto entriesOf = [](const QString& path) {
        std::vector<ArchiveEntry> entries;
        QString error;
        EXPECT_TRUE(unzipEntries(fileBytes(path), &entries, &error)) << error.toStdString();
        std::vector<std::pair<QString, QByteArray>> out;
        for (const ArchiveEntry& e : entries)
            out.emplace_back(e.name, e.bytes);
        return out;
    };
    for (const QString& code : {kPass2007, kPass2005}) {
        const StoredPeriodExport e = exportStoredPeriod(session, code, "2009", "4", single);
        ASSERT_FALSE(e.archivePath.isEmpty()) << e.error.toStdString();
        const auto batchEntries = entriesOf(QDir(to).filePath(QFileInfo(e.archivePath).fileName()));
        EXPECT_EQ(batchEntries.size(), 4u);
        EXPECT_EQ(batchEntries, entriesOf(e.archivePath));
    }

    // The receiving side opens it: four one-sheet workbooks with their figures.
    const ToolRun opened = runTool(session, {"open-archive", QDir(to).filePath(a2005), subfolder("opened"),
                                             "--settings", folder.filePath("orlimet.ini")});
    ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    const QStringList lines = opened.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].contains("资产负债表")) << lines[0].toStdString();
}

TEST_F(BatchRunTest, AFullDiskStopsTheRunAndKeepsWhatWasWritten)
{
    TinyDisk disk(256);
    if (!disk.available())
        GTEST_SKIP() << "no right to mount a small disk here";
    const QString a2005 = deliveryNames("", kPass2005, "2009", "4", "2005年版", "3").archiveFile;
    // An older archive of the second passing taxpayer: replaced only by a complete one.
    QFile older(disk.filePath(a2005));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older archive");
    older.close();

    BatchRun run(session, "2009", "4");
    run.list();
    // Room for the first archive only.
    ASSERT_EQ(run.exportTo(0, disk.path()), BatchRun::ExportStep::Written);
    const qint64 archiveSize = QFileInfo(run.taxpayers()[0].archivePath).size();
    ASSERT_TRUE(disk.leaveFree(archiveSize / 2));
    BatchRun::ExportStep step = BatchRun::ExportStep::NotWritten;
    size_t i = 1;
    for (; i < run.taxpayers().size(); ++i)
        if ((step = run.exportTo(i, disk.path())) != BatchRun::ExportStep::NotWritten)
            break;
    ASSERT_EQ(step, BatchRun::ExportStep::Stopped);
    EXPECT_EQ(run.taxpayers()[i].code, kPass2005);
    EXPECT_TRUE(run.stopMessage().contains(kPass2005)) << run.stopMessage().toStdString();
    EXPECT_TRUE(run.stopMessage().contains("1 个压缩文件")) << run.stopMessage().toStdString();
    EXPECT_TRUE(QFileInfo::exists(run.taxpayers()[0].archivePath));
    EXPECT_EQ(fileBytes(disk.filePath(a2005)), "older archive");
    // Nothing half-written beside them.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files, QDir::Name),
              QStringList({QFileInfo(run.taxpayers()[0].archivePath).fileName(), a2005, "filler"}));
}

TEST_F(BatchRunTest, ThePeriodOfNoTaxpayerPassesWithNothingToDo)
{
    BatchRun run(session, "2010", "1");
    run.list();
    for (size_t i = 0; i < run.taxpayers().size(); ++i)
        run.verify(i);
    EXPECT_EQ(run.counts().notStored, 6);
    EXPECT_EQ(run.exitCode(), 0);
}

} // namespace

namespace {

// One taxpayer's archive name taken by a folder fails that taxpayer, not the run; a
// folder that is gone stops it without claiming archives that went with it.
TEST_F(BatchRunTest, OneTaxpayersArchiveNameFailsThatTaxpayerOnly)
{
    QTemporaryDir out;
    const QString taken = deliveryNames("", kPass2005, "2009", "4", "2005年版", "3").archiveFile;
    ASSERT_TRUE(QDir(out.path()).mkdir(taken));
    BatchRun run(session, "2009", "4");
    run.list();
    int written = 0;
    for (size_t i = 0; i < run.taxpayers().size(); ++i) {
        const BatchRun::ExportStep step = run.exportTo(i, out.path());
        ASSERT_NE(step, BatchRun::ExportStep::Stopped) << run.stopMessage().toStdString();
        written += step == BatchRun::ExportStep::Written;
        if (run.taxpayers()[i].code == kPass2005) {
            EXPECT_EQ(step, BatchRun::ExportStep::NotWritten);
            EXPECT_FALSE(run.taxpayers()[i].exportError.isEmpty());
        }
    }
    EXPECT_GT(written, 0) << "the taxpayers after it were exported";
    EXPECT_EQ(run.counts().archives, written);
    EXPECT_EQ(run.exitCode(), 1) << "a taxpayer without its archive is no success";

    BatchRun again(session, "2009", "4");
    again.list();
    QTemporaryDir gone;
    const QString folder = gone.path();
    ASSERT_EQ(again.exportTo(0, folder), BatchRun::ExportStep::Written);
    gone.remove();
    BatchRun::ExportStep step = BatchRun::ExportStep::NotWritten;
    for (size_t i = 1; i < again.taxpayers().size() && step == BatchRun::ExportStep::NotWritten; ++i)
        step = again.exportTo(i, folder);
    ASSERT_EQ(step, BatchRun::ExportStep::Stopped);
    EXPECT_TRUE(again.stopMessage().contains("已不存在")) << again.stopMessage().toStdString();
    EXPECT_FALSE(again.stopMessage().contains("保留在导出目录中")) << again.stopMessage().toStdString();
}

} // namespace

// orlimet-tool verify-all and export-all: a line per taxpayer, the summary, the exit
// codes, and the archives the receiving side opens.
#include "BatchFixture.h"

#include "export/ExportNames.h"

#include <QDir>

using namespace orlimet;
using namespace orlimet::testing;
using namespace orlimet::testing::batchdata;

namespace {

class BatchToolTest : public BatchTest {
protected:
    ToolRun verifyAll(const QString& period = "2009-1-12", const QStringList& more = {})
    {
        return runTool(session, QStringList{"verify-all", folder.dataFilePath(), "--user", "alice", "--period", period} + more);
    }
    ToolRun exportAll(const QString& to, const QString& period = "2009-1-12")
    {
        return runTool(session, {"export-all", folder.dataFilePath(), "--user", "alice", "--period", period, "--to", to});
    }
};

TEST_F(BatchToolTest, VerifyAllPrintsALinePerTaxpayerAndASummary)
{
    const ToolRun r = verifyAll();
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(kPass2007 + "\t通过\t")) << lines[0].toStdString();
    EXPECT_EQ(lines[0].section('\t', 3, 3), "0");
    EXPECT_TRUE(lines[1].startsWith(kFailRule2007 + "\t未通过\t")) << lines[1].toStdString();
    EXPECT_TRUE(lines[3].startsWith(kFailNumber2005 + "\t未通过\t")) << lines[3].toStdString();
    EXPECT_NE(lines[3].section('\t', 3, 3), "0");
    EXPECT_EQ(lines[4], kNotStored + "\t未保存\t-\t-\t");
    EXPECT_TRUE(lines[5].startsWith(kNoTemplate + "\t无法校验\t-\t-\t")) << lines[5].toStdString();
    EXPECT_TRUE(lines[5].contains("模板"));
    EXPECT_EQ(lines[6], "合计 6 户：通过 2，未通过 2，无法校验 1，未保存 1");
    EXPECT_FALSE(r.out.contains(kBobs));
}

TEST_F(BatchToolTest, VerifyAllAsCsvKeepsTheTableApartFromTheSummary)
{
    const ToolRun r = verifyAll("2009-1-12", {"--csv"});
    EXPECT_EQ(r.exitCode, 1);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "纳税人编码,校验结果,提示性信息,非数值,说明");
    EXPECT_EQ(lines[5], kNotStored + ",未保存,-,-,");
    EXPECT_TRUE(r.err.contains("合计 6 户")) << r.err.toStdString();
}

TEST_F(BatchToolTest, ExitsZeroWhenEveryStoredPeriodPassed)
{
    session.connection().transaction([&] {
        storePeriod(session, "alice", kPass2007, "1", "2007", "2010", "1", Fill::Balanced);
        return true;
    });
    const ToolRun r = verifyAll("2010-1-3");
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("合计 6 户：通过 1，未通过 0，无法校验 0，未保存 5")) << r.out.toStdString();
}

TEST_F(BatchToolTest, ExportAllWritesTheArchivesOfPassingTaxpayersAndNamesThem)
{
    const QString to = subfolder("to");
    const ToolRun r = exportAll(to);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QString a2007 = deliveryNames(QDir::toNativeSeparators(to), kPass2007, "2009", "4", "2007年版", "1").archivePath();
    const QString a2005 = deliveryNames(QDir::toNativeSeparators(to), kPass2005, "2009", "4", "2005年版", "3").archivePath();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(kPass2007 + "\t通过\t") && lines[0].endsWith("\t" + a2007)) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].endsWith("\t" + a2005)) << lines[2].toStdString();
    EXPECT_TRUE(lines[6].endsWith("；导出 2 个压缩文件")) << lines[6].toStdString();
    EXPECT_EQ(QDir(to).entryList(QDir::Files).size(), 2);
    for (const QString& archive : {a2007, a2005}) {
        const ToolRun opened = runTool(session, {"open-archive", archive, subfolder("o" + QFileInfo(archive).baseName()),
                                                 "--settings", folder.filePath("orlimet.ini")});
        EXPECT_EQ(opened.exitCode, 0) << opened.err.toStdString();
        EXPECT_EQ(opened.out.count('\n'), 4);
    }
}

TEST_F(BatchToolTest, ErrorsExitTwoWithOneLine)
{
    const struct {
        ToolRun run;
        const char* says;
    } cases[] = {
        {runTool(session, {"verify-all", folder.dataFilePath(), "--user", "nobody", "--period", "2009-1-12"}), "没有用户"},
        {verifyAll("2009-1-5"), "所属期"},
        {runTool(session, {"verify-all", folder.dataFilePath(), "--user", "alice", "--period", "2009-1-12", "--taxpayer",
                           kPass2007}),
         "无法识别参数"},
        {runTool(session, {"verify-all", folder.filePath("missing.mdb"), "--user", "alice", "--period", "2009-1-12"}),
         "不存在"},
        {exportAll(QDir(out.path()).filePath("missing")), "导出目录"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.run.exitCode, 2) << c.says;
        EXPECT_TRUE(c.run.out.isEmpty()) << c.run.out.toStdString();
        EXPECT_EQ(c.run.err.count('\n'), 1) << c.run.err.toStdString();
        EXPECT_TRUE(c.run.err.contains(QString::fromUtf8(c.says))) << c.run.err.toStdString();
    }
}

} // namespace

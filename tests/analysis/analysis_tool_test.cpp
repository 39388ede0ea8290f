// orlimet-tool analyze: the table as text and CSV with the flags on their own lines,
// exit 0; exit 2 with one line on standard error for every failure.
#include "AnalysisFixture.h"

#include "ToolRun.h"

#include <QFile>

using namespace orlimet;
using namespace orlimet::testing;

namespace {

class AnalyzeToolTest : public AnalysisTest {
protected:
    void SetUp() override
    {
        AnalysisTest::SetUp();
        store("2007", 2008, 4, {{"营业收入", 1000}, {"营业成本", 600}, {"资产总计", 1000}, {"负债合计", 400}});
        store("2007", 2009, 4,
              {{"营业收入", 1200}, {"营业成本", 900}, {"资产总计", 1000}, {"负债合计", 1100},
               {"所有者权益合计", -100}});
        session.connection().close();
    }
    ToolRun tool(QStringList args)
    {
        return runProgram(QStringLiteral(ORLIMET_TOOL), QStringList{"analyze"} + args, 60000);
    }
    QStringList base() { return {folder.dataFilePath(), "--user", "alice", "--taxpayer", kCode}; }
};

TEST_F(AnalyzeToolTest, PrintsTheTableAndTheFlags)
{
    const ToolRun text = tool(base());
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QStringList lines = text.out.split('\n');
    EXPECT_EQ(lines[0], QStringLiteral("财务分析 110105123456789 北方钢铁有限公司"));
    EXPECT_EQ(lines[1], QStringLiteral("项目\t2008年1-12月\t2009年1-12月"));
    EXPECT_TRUE(lines.contains(QStringLiteral("营业收入\t1,000.00\t1,200.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("收入变动率\t—\t20.00%")));
    EXPECT_TRUE(lines.contains(QStringLiteral("资产负债率\t40.00%\t110.00%")));
    EXPECT_TRUE(lines.contains(QStringLiteral("提示：2009年1-12月 负债超过资产：资产负债率110.00%，超过100%")))
        << text.out.toStdString();
    EXPECT_TRUE(text.err.isEmpty());

    const ToolRun csv = tool(base() + QStringList{"--csv", "--from", "2009-1-12", "--to", "2009-1-12"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    const QStringList rows = csv.out.split("\r\n");
    EXPECT_EQ(rows[0], QStringLiteral("项目,2009年1-12月"));
    EXPECT_TRUE(rows.contains(QStringLiteral("营业收入,1200.00")));
    EXPECT_TRUE(rows.contains(QStringLiteral("所有者权益（或股东权益）合计,-100.00")));
    EXPECT_TRUE(rows.contains(QStringLiteral("提示,2009年1-12月,负债超过资产,"
                                             "2009年1-12月 负债超过资产：资产负债率110.00%，超过100%")))
        << csv.out.toStdString();
}

TEST_F(AnalyzeToolTest, EveryFailureIsExitTwoWithOneLine)
{
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{folder.dataFilePath(), "--user", "alice"}, "用法：orlimet-tool analyze"},
        {base() + QStringList{"--from", "2009-1-1"}, "所属期“2009-1-1”应为 年-月份范围"},
        {base() + QStringList{"--bogus"}, "无法识别参数“--bogus”"},
        {{folder.dataFilePath(), "--user", "alice", "--taxpayer", "999"}, "纳税人“999”不存在"},
        {base() + QStringList{"--from", "2010-1-3"}, "在所选期间没有已保存的报表"},
        {{folder.filePath("none.mdb"), "--user", "alice", "--taxpayer", kCode}, "数据文件"},
    };
    for (const auto& c : cases) {
        const ToolRun r = tool(c.args);
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith("orlimet-tool analyze: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
}

// Without the version's key-figure file every value would read "—" as if nothing were
// stored: the tool names the file and fails.
TEST_F(AnalyzeToolTest, AMissingKeysFileIsNamedAndExitTwo)
{
    ASSERT_TRUE(QFile::remove(folder.filePath("report2007_1.keys")));
    const ToolRun r = tool(base());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("orlimet-tool analyze: 找不到关键项目定义文件“report2007_1.keys”\n"));
}

} // namespace

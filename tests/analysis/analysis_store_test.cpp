// The key figures every delivered template defines, where the analysis reads them from,
// and the data it reads: the user's own rows only, the latest header of a sheet, in
// queries that the data file's indexes serve.
#include "AnalysisFixture.h"

#include "data/StoredReports.h"
#include "analysis/KeyFigureMap.h"
#include "analysis/KeyFigureNames.h"
#include "analysis/TaxpayerAnalysis.h"
#include "data/Database.h"
#include "workbook/TemplateControl.h"
#include "workbook/Workbook.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QFile>

using namespace orlimet;
using namespace orlimet::analysis;
using namespace orlimet::testing;

namespace {

// Every template of the delivered catalogue has a keys file defining every key figure on a
// cell that is stored (inside one of its sheet's input ranges) and holds a number.
TEST_F(AnalysisTest, EveryDeliveredTemplateDefinesEveryKeyFigureOnAStoredCell)
{
    const DbResult templates = session.connection().exec("SELECT baobiao_name FROM t_baobiao");
    ASSERT_EQ(templates.rows.size(), 12u);
    for (const QVariantMap& row : templates.rows) {
        const QString file = row.value("baobiao_name").toString();
        SCOPED_TRACE(file.toStdString());
        QString error;
        const auto map = KeyFigureMap::load(
            TestProgramFolder::builtProgramDir() + "/" + keysFileOfTemplate(file), &error);
        ASSERT_TRUE(map) << error.toStdString();
        Workbook wb;
        ASSERT_TRUE(readXlsx(TestProgramFolder::builtProgramDir() + "/" + file, wb, &error)) << error.toStdString();
        for (const auto& n : kKeyFigureNames) {
            const KeyCell* k = map->find(QString::fromUtf8(n.name));
            // Only the 2005 form has the supplement's 固定资产折旧; 固定资产原价 is a line of
            // the 2005 and the small-enterprise forms.
            const bool inForm = file.startsWith("report2005")
                || (file.startsWith("report2013") && QString::fromUtf8(n.name) == "固定资产原价");
            if (!n.everyVersion && !inForm) {
                EXPECT_EQ(k, nullptr) << n.name;
                continue;
            }
            ASSERT_NE(k, nullptr) << n.name;
            EXPECT_FALSE(k->label.isEmpty()) << n.name;
            const int sheet = wb.findSheet(k->sheet);
            ASSERT_GT(sheet, 0) << n.name;
            const InputRanges ranges = readInputRanges(wb, sheet);
            for (int column : {k->column, k->openingColumn}) {
                if (column == 0) {
                    EXPECT_EQ(n.kind, FigureKind::Flow) << n.name << ": a balance needs its opening column";
                    continue;
                }
                bool stored = false;
                for (const CellRange& r : ranges.ranges)
                    stored = stored || (k->row >= r.top && k->row <= r.bottom && column >= r.left && column <= r.right);
                EXPECT_TRUE(stored) << n.name << " row " << k->row << " column " << column;
            }
        }
    }
}

TEST(KeyFigureMapText, RefusesAFileWithoutEveryFigure)
{
    QString error;
    EXPECT_FALSE(KeyFigureMap::parse("营业收入|利润表|4|3|0\n", &error));
    EXPECT_EQ(error, QStringLiteral("关键项目定义缺少“营业成本”"));
    EXPECT_FALSE(KeyFigureMap::parse("营业收入|利润表|x|3|0\n", &error));
    EXPECT_EQ(error, QStringLiteral("关键项目定义第1行格式不正确"));
}

TEST_F(AnalysisTest, ReadsOnlyTheUsersRowsAndTheLatestHeaderOfASheet)
{
    exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, '别人的公司', 'bob', '1')", {kCode});
    store("2007", 2009, 4, {{"营业收入", 999}}, {}, "bob");
    store("2007", 2009, 4, {{"营业收入", 100}});
    store("2007", 2009, 4, {{"营业收入", 150}}); // saved again: the later header counts
    const TaxpayerAnalysis a = analyzeTaxpayer(session, kCode, {});
    ASSERT_EQ(a.table.periods.size(), 1u);
    EXPECT_EQ(*a.table.row("营业收入")->cells[0].value, 150);
    EXPECT_EQ(a.name, QStringLiteral("北方钢铁有限公司"));

    session.currentUser = "carol";
    try {
        analyzeTaxpayer(session, kCode, {});
        ADD_FAILURE() << "carol has no such taxpayer";
    } catch (const AnalysisError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("纳税人“110105123456789”不存在"));
    }
}

TEST_F(AnalysisTest, TheQueriesUseTheIndexes)
{
    auto plan = [&](const QString& sql, QVariantList params = {"alice", kCode}) {
        const DbResult r = session.connection().exec("EXPLAIN QUERY PLAN " + sql, params);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        QString text;
        for (const QVariantMap& row : r.rows)
            text += row.value("detail").toString() + "\n";
        return text;
    };
    const QString cells = plan("SELECT c.id, v.row_num, v.col_num, v.value FROM t_baobiao_content c "
                               "JOIN t_baobiao_value v ON v.bb_content_id = CAST(c.id AS TEXT) "
                               "WHERE c.user_name = ? AND c.nsrbm = ? AND c.baobiao_name IN (?,?)",
                               {"alice", kCode, "利润表", "资产负债表"});
    EXPECT_TRUE(cells.contains("ix_baobiao_value_header")) << cells.toStdString();
    EXPECT_TRUE(cells.contains("ix_baobiao_content_period")) << cells.toStdString();
    const QString headers = plan("SELECT id, baobiao_name, version, date_year, date_season FROM t_baobiao_content "
                                 "WHERE user_name = ? AND nsrbm = ? ORDER BY id");
    EXPECT_TRUE(headers.contains("ix_baobiao_content_period")) << headers.toStdString();
}

TEST_F(AnalysisTest, APeriodWhoseTemplateHasNoKeysFileSaysSo)
{
    store("2007", 2009, 4, {{"营业收入", 100}});
    QFile::remove(folder.filePath("report2007_1.keys"));
    const TaxpayerAnalysis a = analyzeTaxpayer(session, kCode, {});
    const AnalysisCell& c = a.table.row("营业收入")->cells[0];
    EXPECT_FALSE(c.value);
    EXPECT_EQ(c.reason, QStringLiteral("找不到关键项目定义文件“report2007_1.keys”"));
}

} // namespace

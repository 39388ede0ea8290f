// The two fixture statements (made by fixtures/make_fixtures.py through LibreOffice)
// matched against the delivered 2007 industrial template: what the preview lists and
// what "确定" writes.
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"

#include "data/Session.h"
#include "entry/ReportEntryController.h"
#include "import/ImportController.h"
#include "import/ImportTargets.h"
#include "import/StatementFile.h"
#include "import/StatementLayout.h"
#include "workbook/CellAddress.h"
#include "workbook/CellTransfer.h"
#include "workbook/Workbook.h"
#include "workbook/xls/XlsWriter.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include "import/ImportTexts.h"

using namespace orlimet;

namespace {

QString fixturePath(const char* name)
{
    return QStringLiteral(IMPORT_FIXTURES "/") + QString::fromLatin1(name);
}

QString amount(double v)
{
    return numberToText(v);
}

// One line per cell: "1 货币资金 期末余额=1000".
QStringList matchedCells(const SheetImportPlan& s)
{
    QStringList out;
    for (const MatchedLine& m : s.matched)
        for (const ImportCell& c : m.cells)
            out << QStringLiteral("%1 %2 %3=%4").arg(m.lineNumber, m.label, c.heading, amount(c.value));
    return out;
}

QStringList unusedRows(const SheetImportPlan& s)
{
    QStringList out;
    for (const UnusedRow& u : s.unused)
        out << QStringLiteral("%1 %2: %3").arg(u.fileRow).arg(u.label, u.reason);
    return out;
}

QStringList unreadValues(const SheetImportPlan& s)
{
    QStringList out;
    for (const UnreadValue& u : s.unread)
        out << QStringLiteral("%1 %2 %3 %4").arg(cellName(u.fileRow, u.fileColumn), u.text, u.label, u.heading);
    return out;
}

QStringList emptyLines(const SheetImportPlan& s)
{
    QStringList out;
    for (const EmptyLine& e : s.leftEmpty)
        out << QStringLiteral("%1 %2: %3").arg(e.lineNumber, e.label, e.reason);
    return out;
}

// Formula and text of every cell an import must leave alone: formulas, and locked cells.
using Snapshot = std::map<std::tuple<int, int, int>, QString>;
Snapshot untouchable(const Workbook& wb)
{
    Snapshot s;
    for (int i = 1; i <= wb.sheetCount(); ++i)
        for (const auto& [key, cell] : wb.sheet(i).cells()) {
            const int r = keyRow(key), c = keyColumn(key);
            if (cell.hasFormula())
                s[{i, r, c}] = QLatin1Char('=') + cell.formula;
            else if (wb.styleOf(i, r, c).locked)
                s[{i, r, c}] = cellValueText(cell.value);
        }
    return s;
}

class ImportPlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(readXlsx(TestProgramFolder::builtProgramDir() + "/report2007_1.xlsx", wb, &error))
            << error.toStdString();
    }
    ImportPlan plan(const char* name)
    {
        StatementFile file;
        QString error;
        EXPECT_TRUE(readStatementFile(fixturePath(name), &file, &error)) << error.toStdString();
        std::optional<ImportPlan> p = ImportController(ui, wb).planFor(file);
        EXPECT_TRUE(p.has_value());
        return p ? *p : ImportPlan();
    }
    static const SheetImportPlan& sheet(const ImportPlan& p, const QString& name)
    {
        for (const SheetImportPlan& s : p.sheets)
            if (s.templateSheet == name)
                return s;
        static const SheetImportPlan none;
        ADD_FAILURE() << "no plan for " << name.toStdString();
        return none;
    }
    QString cell(const QString& sheetName, const char* ref)
    {
        int r = 0, c = 0;
        parseCellReference(QString::fromLatin1(ref), &r, &c);
        const Cell* x = wb.sheet(wb.findSheet(sheetName)).cell(r, c);
        return x ? cellValueText(x->value) : QString();
    }

    Workbook wb;
    ScriptedUiServices ui;
};

} // namespace

TEST_F(ImportPlanTest, LineNumberedXlsWithSideBySideBalanceSheet)
{
    ui.itemToChoose(0); // the cash-flow statement's tab has another name
    const ImportPlan p = plan("statement_lines.xls");
    ASSERT_EQ(p.sheets.size(), 5u);
    EXPECT_EQ(ui.lastItemsOffered, QStringList({"现金流量表-2009年1季度", ImportTexts::skipItem()}));
    EXPECT_TRUE(p.sheets[0].fileSheet.isEmpty()); // basic information: no amounts to import
    EXPECT_EQ(p.sheets[0].notes, QStringList({"本表没有可导入的金额列，未导入"}));

    const SheetImportPlan& balance = sheet(p, "资产负债表");
    EXPECT_TRUE(balance.byLineNumber);
    EXPECT_EQ(matchedCells(balance),
              QStringList({"1 货币资金 期末余额=1000", "1 货币资金 年初余额=800",
                           "2 交易性金融资产 期末余额=1234.5", // "—" beside it is nothing to import
                           "3 应收票据 期末余额=-1234.5", "3 应收票据 年初余额=0",
                           "4 应收账款 期末余额=500",
                           "5 预付款项 期末余额=-1234.5",
                           "6 应收利息 期末余额=60", "6 应收利息 年初余额=50", // file rows in another order
                           "7 应收股利 期末余额=70", "7 应收股利 年初余额=60",
                           "8 其他应收款 期末余额=2000",
                           "9 存货 期末余额=9000", "9 存货 年初余额=8000",
                           "18 固定资产 期末余额=50000", "18 固定资产 年初余额=48000",
                           "24 无形资产 年初余额=300",
                           "32 短期借款 期末余额=3000", "32 短期借款 年初余额=2000",
                           "35 应付账款 期末余额=4000", "35 应付账款 年初余额=3500",
                           "38 应交税费 期末余额=1000", "38 应交税费 年初余额=-20",
                           "54 实收资本（或股本） 期末余额=100000", "54 实收资本（或股本） 年初余额=100000",
                           "58 未分配利润 期末余额=-500", "58 未分配利润 年初余额=-800"}));
    EXPECT_EQ(unreadValues(balance),
              QStringList({"D9 N/A 应收账款 年初余额", "C19 2009-03-31 无形资产 期末余额"}));
    EXPECT_EQ(unusedRows(balance), QStringList({"6 其中：银行存款: 本表中没有此项目",
                                                "16 流动资产合计: 本表中为合计行，由公式计算",
                                                "20 资产总计: 本表中为合计行，由公式计算",
                                                "10 负债和所有者权益（或股东权益）总计: 本表中为合计行，由公式计算"}));
    const QStringList empty = emptyLines(balance);
    EXPECT_EQ(empty.size(), 28 + 24 - 16); // input lines of both blocks less those filled
    EXPECT_TRUE(empty.contains("10 一年内到期的非流动资产: 文件中此项目没有数值"));
    EXPECT_TRUE(empty.contains("11 其他流动资产: 文件中没有此项目"));
    EXPECT_TRUE(empty.contains("56 减：库存股: 文件中没有此项目"));
    EXPECT_FALSE(empty.join(' ').contains("合计")); // totals are no lines to fill

    // The income statement numbers its lines its own way: matched by label instead.
    const SheetImportPlan& income = sheet(p, "利润表");
    EXPECT_FALSE(income.byLineNumber);
    EXPECT_TRUE(income.notes.contains("文件中的行次与本表不一致，已按项目名称匹配"));
    EXPECT_EQ(matchedCells(income),
              QStringList({"1 一、营业收入 本期金额=10000", "1 一、营业收入 上期金额=9000",
                           "2 减：营业成本 本期金额=6000", "2 减：营业成本 上期金额=5500",
                           "3 营业税金及附加 本期金额=50", "3 营业税金及附加 上期金额=40",
                           "4 销售费用 本期金额=400", "4 销售费用 上期金额=380",
                           "5 管理费用 本期金额=700", "5 管理费用 上期金额=650",
                           "6 财务费用 本期金额=150", "6 财务费用 上期金额=120",
                           "12 加：营业外收入 本期金额=300", "12 加：营业外收入 上期金额=200",
                           "16 减：所得税费用 本期金额=750", "16 减：所得税费用 上期金额=627.5"}));
    EXPECT_EQ(unusedRows(income), QStringList({"10 其中：利息费用: 本表中没有此项目",
                                               "11 二、营业利润（亏损以“－”号填列）: 本表中为合计行，由公式计算",
                                               "14 四、净利润（净亏损以“－”号填列）: 本表中为合计行，由公式计算"}));
    EXPECT_EQ(emptyLines(income).size(), 8); // 每股收益 18 and 19 among them

    const SheetImportPlan& cash = sheet(p, "现金流量表");
    EXPECT_EQ(cash.fileSheet, "现金流量表-2009年1季度");
    EXPECT_EQ(matchedCells(cash), QStringList({"1 销售商品、提供劳务收到的现金 本期金额=12000",
                                               "1 销售商品、提供劳务收到的现金 上期金额=11000",
                                               "2 收到的税费返还 本期金额=100"}));
    // The second heading row of the business sheet starts a block of its own.
    EXPECT_EQ(matchedCells(sheet(p, "经营信息表")),
              QStringList({"5 工业总产值（当年价格） 本年累计=50000", "5 工业总产值（当年价格） 上年同期=45000",
                           "6 工业销售产值（当年价格） 本年累计=48000", "6 工业销售产值（当年价格） 上年同期=44000",
                           "13 期末从业人员（人） 本年累计=120", "13 期末从业人员（人） 上年同期=110"}));
    EXPECT_EQ(p.cellCount(), 27 + 16 + 3 + 6);
}

TEST_F(ImportPlanTest, LabelledXlsxWithOneBlockUnderTheOther)
{
    const ImportPlan p = plan("statement_labels.xlsx");
    EXPECT_TRUE(ui.calls.empty()); // both sheets found by name; nothing left to offer for the others
    const SheetImportPlan& balance = sheet(p, "资产负债表");
    EXPECT_FALSE(balance.byLineNumber);
    EXPECT_EQ(matchedCells(balance),
              QStringList({"1 货币资金 期末余额=1500", "1 货币资金 年初余额=1200",
                           "4 应收账款 期末余额=300", "4 应收账款 年初余额=250",
                           "9 存货 期末余额=1234.5", "9 存货 年初余额=1000",
                           "18 固定资产 期末余额=20000", "18 固定资产 年初余额=21000",
                           "32 短期借款 期末余额=5000", "32 短期借款 年初余额=4000",
                           "37 应付职工薪酬 期末余额=800", "37 应付职工薪酬 年初余额=700",
                           "54 实收资本（或股本） 期末余额=18000", "54 实收资本（或股本） 年初余额=18000",
                           "56 减：库存股 期末余额=100"}));
    EXPECT_EQ(unusedRows(balance), QStringList({"7 其中：应收关联方款项: 本表中没有此项目",
                                                "9 流动资产合计: 本表中为合计行，由公式计算",
                                                "12 资产总计: 本表中为合计行，由公式计算",
                                                "19 负债和所有者权益（或股东权益）总计: 本表中为合计行，由公式计算"}));
    EXPECT_TRUE(balance.unread.empty());

    const SheetImportPlan& income = sheet(p, "利润表");
    EXPECT_EQ(matchedCells(income),
              QStringList({"1 一、营业收入 本期金额=8000", "1 一、营业收入 上期金额=7000",
                           "2 减：营业成本 本期金额=5000", "2 减：营业成本 上期金额=4500",
                           "4 销售费用 本期金额=300",
                           "8 加：公允价值变动收益（损失以“－”号填列） 本期金额=50",
                           "8 加：公允价值变动收益（损失以“－”号填列） 上期金额=0"}));
    EXPECT_EQ(unusedRows(income).size(), 2); // 营业利润 and 净利润: totals
    // A date is a day number in .xlsx: its format tells it from an amount.
    EXPECT_EQ(unreadValues(income), QStringList({"C5 2009-03-31 销售费用 上期金额"}));
    for (const char* name : {"现金流量表", "经营信息表"}) {
        EXPECT_TRUE(sheet(p, name).fileSheet.isEmpty()) << name;
        EXPECT_EQ(sheet(p, name).notes, QStringList({"文件中没有对应的工作表，未导入"})) << name;
    }
}

TEST_F(ImportPlanTest, SkippingOrCancellingTheSheetChoice)
{
    ui.itemToChoose(1); // 不导入
    ImportPlan p = plan("statement_lines.xls");
    EXPECT_TRUE(sheet(p, "现金流量表").fileSheet.isEmpty());
    EXPECT_TRUE(p.notes.contains("文件中的工作表“现金流量表-2009年1季度”没有导入"));

    ui.itemToChoose(-1); // the choice is closed: no import at all
    StatementFile file;
    ASSERT_TRUE(readStatementFile(fixturePath("statement_lines.xls"), &file, nullptr));
    EXPECT_FALSE(ImportController(ui, wb).planFor(file).has_value());
}

TEST_F(ImportPlanTest, ApplyWritesInputCellsOnlyAndTotalsFollow)
{
    ui.itemToChoose(0);
    const ImportPlan p = plan("statement_lines.xls");
    const Snapshot before = untouchable(wb);
    TestProgramFolder folder;
    Session session(folder.path());
    ReportEntryController entry(session, ui, wb);
    EXPECT_EQ(entry.applyImport(p), p.cellCount());
    EXPECT_EQ(untouchable(wb), before);

    EXPECT_EQ(cell("资产负债表", "C5"), "1000");
    EXPECT_EQ(cell("资产负债表", "D7"), "0");
    EXPECT_EQ(cell("资产负债表", "C7"), "-1234.5");
    EXPECT_EQ(cell("资产负债表", "D6"), "");     // "—": left empty
    EXPECT_EQ(cell("资产负债表", "D8"), "");     // "N/A": not guessed
    EXPECT_EQ(cell("资产负债表", "C16"), "11395.5"); // 流动资产合计, by its formula
    EXPECT_EQ(cell("资产负债表", "H33"), "-800");  // 未分配利润, right block
    EXPECT_EQ(cell("利润表", "C14"), "2700");      // 营业利润 computed from the imported lines
    EXPECT_EQ(cell("经营信息表", "C5"), "120");    // the summary line follows line 13 (期末从业人员)
}

TEST_F(ImportPlanTest, ApplyRefusesCellsThatAreNoInputCells)
{
    // A plan made on another template, or a hostile one, naming a total, a label, a
    // hidden column, a control row and a sheet this workbook does not have.
    SheetImportPlan s;
    s.templateSheet = QStringLiteral("资产负债表");
    s.fileSheet = QStringLiteral("x");
    MatchedLine line;
    for (const auto& [row, col] : std::vector<std::pair<int, int>>{{16, 3}, {5, 1}, {5, 2}, {16, 9}, {5050, 1}, {5100, 3}})
        line.cells.push_back({row, col, 7, QString(), 1});
    s.matched.push_back(line);
    SheetImportPlan other = s;
    other.templateSheet = QStringLiteral("不存在的表");
    ImportPlan p;
    p.sheets = {s, other};
    const Snapshot before = untouchable(wb);
    TestProgramFolder folder;
    Session session(folder.path());
    ReportEntryController entry(session, ui, wb);
    EXPECT_EQ(entry.applyImport(p), 0);
    EXPECT_EQ(untouchable(wb), before);
}

TEST(StatementFile, BadFilesAreRefusedInWords)
{
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    const std::pair<QString, const char*> cases[] = {
        {write("garbage.xls", QByteArray(4096, 'x')), "不是可读的 .xls 工作簿"},
        {write("garbage.xlsx", QByteArray("PK\x03\x04 not really a zip")), ""},
        {write("statement.csv", "a,b\n"), "只能导入 .xlsx 或 .xls"},
        {dir.filePath("missing.xls"), "文件不存在"},
        // libfreexl crashes on this one: the child process reading it does, not the import.
        {fixturePath("damaged.xls"), "文件已损坏"},
    };
    for (const auto& [path, words] : cases) {
        StatementFile f;
        QString error;
        EXPECT_FALSE(readStatementFile(path, &f, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(words))) << error.toStdString();
        EXPECT_TRUE(f.sheets.empty());
    }
    // A few kilobytes declaring three sheets of 65536 x 256 cells: refused before
    // libfreexl would set gigabytes aside for them.
    Workbook big;
    for (int i = 0; i < 3; ++i) {
        const int s = big.addSheet(QStringLiteral("S%1").arg(i));
        big.sheet(s).cellAt(1, 1).value = Value::text(QStringLiteral("期末余额"));
        big.sheet(s).cellAt(65536, 256).value = Value::number(1);
    }
    const QString bigPath = dir.filePath("declared.xls");
    ASSERT_TRUE(writeXlsWorkbook(big, bigPath).ok);
    {
        StatementFile f;
        QString error;
        EXPECT_FALSE(readStatementFile(bigPath, &f, &error));
        EXPECT_TRUE(error.contains("范围过大")) << error.toStdString();
    }
    // Larger than the cap: refused before a byte is parsed.
    StatementLimits small;
    small.fileBytes = 1000;
    StatementFile f;
    QString error;
    EXPECT_FALSE(readStatementFile(fixturePath("statement_lines.xls"), &f, &error, small));
    EXPECT_TRUE(error.contains("文件太大")) << error.toStdString();
    // Rows and columns past the caps are left out and the sheet says so.
    small = StatementLimits();
    small.rows = 5;
    small.columns = 3;
    ASSERT_TRUE(readStatementFile(fixturePath("statement_lines.xls"), &f, &error, small));
    const FileTable& balance = f.sheets[1];
    EXPECT_TRUE(balance.truncated);
    EXPECT_LE(balance.rowCount, 5);
    EXPECT_LE(balance.columnCount, 3);
}

namespace {

// Rows of cells, "" for empty; a cell that reads as a number is stored as one.
FileTable table(const std::vector<QStringList>& rows)
{
    FileTable t;
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c].isEmpty())
                continue;
            FileCell cell;
            bool number = false;
            cell.number = rows[r][c].toDouble(&number);
            cell.kind = number ? FileCell::Kind::Number : FileCell::Kind::Text;
            cell.text = number ? QString() : rows[r][c];
            t.set(int(r) + 1, c + 1, cell);
        }
    return t;
}

QString describe(const SheetLayout& l)
{
    QStringList blocks;
    for (const LayoutBlock& b : l.blocks) {
        QStringList amounts;
        for (const AmountColumn& a : b.amounts)
            amounts << QString::number(a.column);
        blocks << QStringLiteral("cols %1-%2 line %3 amounts %4 rows %5-%6")
                      .arg(b.firstColumn).arg(b.lastColumn).arg(b.lineColumn).arg(amounts.join(','))
                      .arg(b.firstRow).arg(b.lastRow);
    }
    QStringList rows;
    for (const LayoutRow& r : l.rows)
        rows << QStringLiteral("%1:%2:%3").arg(r.row).arg(r.label, r.lineNumber);
    return blocks.join(" | ") + " || " + rows.join(' ');
}

} // namespace

TEST(StatementLayout, BlocksFromHeadingRows)
{
    const std::pair<std::vector<QStringList>, const char*> cases[] = {
        // Side by side; the right block's label heading left blank.
        {{{"资产", "期末数", "年初数", "", "期末数", "年初数"}, {"货币资金", "1", "2", "短期借款", "3", "4"}},
         "cols 1-3 line 0 amounts 2,3 rows 2-2 | cols 4-6 line 0 amounts 5,6 rows 2-2 || 2:货币资金: 2:短期借款:"},
        // Line number before the label; title and unit rows above the heading are no rows.
        {{{"利润表"}, {"编制单位：甲", "", "单位：元"}, {"行次", "项目", "本期金额"}, {"1", "营业收入", "5"}, {"", "", ""}},
         "cols 1-3 line 1 amounts 3 rows 4-4 || 4:营业收入:1"},
        // One block under the other: the second heading row ends the first block.
        {{{"项目", "行次", "期末余额"}, {"存货", "9", "1"}, {"负债", "行次", "期末余额"}, {"短期借款", "32", "2"}},
         "cols 1-3 line 2 amounts 3 rows 2-2 | cols 1-3 line 2 amounts 3 rows 4-4 || 2:存货:9 4:短期借款:32"},
        // A row of numbers under the headings is data, not headings.
        {{{"项目", "本期金额"}, {"营业收入", "100"}, {"本期金额", "7"}},
         "cols 1-2 line 0 amounts 2 rows 2-3 || 2:营业收入: 3:本期金额:"},
        // No amount heading: nothing to import.
        {{{"项目", "内容"}, {"纳税人名称", "甲"}}, " || "},
    };
    for (const auto& [rows, expected] : cases)
        EXPECT_EQ(describe(analyseLayout(table(rows))).toStdString(), std::string(expected));
}

// Every delivered template, filled in every input cell and written as .xls, comes back
// whole: each amount a user types is reachable by the import, and nothing else is written.
TEST(ImportRoundTrip, EveryDeliveredTemplateComesBackWhole)
{
    QTemporaryDir dir;
    for (const char* name : {"report2007_1.xlsx", "report2007_2.xlsx", "report2007_3.xlsx", "report2005_1.xlsx",
                             "report2005_2.xlsx", "report2005_3.xlsx"}) {
        const QString path = TestProgramFolder::builtProgramDir() + "/" + QString::fromLatin1(name);
        Workbook filled, target;
        QString error;
        ASSERT_TRUE(readXlsx(path, filled, &error) && readXlsx(path, target, &error)) << error.toStdString();
        std::map<std::tuple<int, int, int>, double> typed;
        for (int s = 1; s <= filled.sheetCount(); ++s) {
            if (filled.sheet(s).name() == QStringLiteral("基本信息表"))
                continue; // codes and choices, not amounts
            const ImportTargets targets(filled, s);
            for (const auto& [key, cell] : std::map<quint64, Cell>(filled.sheet(s).cells().begin(),
                                                                   filled.sheet(s).cells().end()))
                if (targets.accepts(keyRow(key), keyColumn(key))) {
                    const double v = 100 + 0.5 * double(typed.size());
                    typed[{s, keyRow(key), keyColumn(key)}] = v;
                    filled.setValue(s, keyRow(key), keyColumn(key), Value::number(v));
                }
        }
        const QString xls = dir.filePath(QString::fromLatin1(name) + ".xls");
        ASSERT_TRUE(writeXlsWorkbook(filled, xls).ok) << name;
        StatementFile file;
        ASSERT_TRUE(readStatementFile(xls, &file, &error)) << error.toStdString();
        ScriptedUiServices ui;
        const std::optional<ImportPlan> plan = ImportController(ui, target).planFor(file);
        ASSERT_TRUE(plan.has_value()) << name;
        EXPECT_TRUE(ui.calls.empty()) << name;
        for (const SheetImportPlan& s : plan->sheets) {
            // Totals are written as formulas: their results are read and recognised as totals.
            for (const UnusedRow& u : s.unused)
                EXPECT_EQ(u.reason, "本表中为合计行，由公式计算") << name << " " << u.label.toStdString();
            EXPECT_TRUE(s.byLineNumber || s.fileSheet.isEmpty()) << name << " " << s.templateSheet.toStdString();
        }
        const Snapshot before = untouchable(target);
        TestProgramFolder folder;
        Session session(folder.path());
        ReportEntryController entry(session, ui, target);
        EXPECT_EQ(entry.applyImport(*plan), int(typed.size())) << name;
        EXPECT_EQ(untouchable(target), before) << name;
        for (const auto& [at, v] : typed) {
            const auto& [s, r, c] = at;
            const Cell* cell = target.sheet(s).cell(r, c);
            EXPECT_TRUE(cell && cell->value.isNumber() && cell->value.asNumber() == v)
                << name << " " << target.sheet(s).name().toStdString() << "!" << cellName(r, c).toStdString();
        }
    }
}

// libfreexl gives formula cells as empty; their last results are read from the file.
TEST(StatementFile, XlsFormulaCellsGiveTheirResults)
{
    Workbook wb;
    const int s = wb.addSheet(QStringLiteral("资产负债表"));
    wb.setValue(s, 1, 1, Value::number(4000));
    wb.setFormula(s, 1, 2, QStringLiteral("A1+5000.5"));
    wb.setFormula(s, 1, 3, QStringLiteral("\"不适用\""));
    wb.setFormula(s, 1, 4, QStringLiteral("1/0"));
    wb.setFormula(s, 1, 5, QStringLiteral("A1>0"));
    wb.setFormula(s, 2, 1, QStringLiteral("-A1"));
    const int other = wb.addSheet(QStringLiteral("利润表"));
    wb.setFormula(other, 3, 2, QStringLiteral("资产负债表!A1/4"));
    wb.recalculateAll();
    QTemporaryDir dir;
    const QString path = dir.filePath("formulas.xls");
    ASSERT_TRUE(writeXlsWorkbook(wb, path).ok);
    StatementFile f;
    QString error;
    ASSERT_TRUE(readStatementFile(path, &f, &error)) << error.toStdString();
    ASSERT_EQ(f.sheets.size(), 2u);
    EXPECT_EQ(f.sheets[1].textAt(3, 2), "1000"); // each sheet its own results
    EXPECT_EQ(f.sheets[1].textAt(1, 1), "");
    const FileTable& t = f.sheets[0];
    EXPECT_EQ(t.textAt(1, 1), "4000");
    EXPECT_EQ(int(t.at(1, 2).kind), int(FileCell::Kind::Number));
    EXPECT_EQ(t.textAt(1, 2), "9000.5");
    EXPECT_EQ(t.textAt(1, 3), "不适用");
    EXPECT_EQ(t.textAt(1, 4), "#DIV/0!");
    EXPECT_EQ(t.textAt(1, 5), "TRUE");
    EXPECT_EQ(t.textAt(2, 1), "-4000");
}

// An outside .xlsx is read as stored: a formula gives the result the file cached
// (the labels statement: 固定资产 =19000+1000, saved by LibreOffice) and, where the file
// cached none, is listed as not read; the import never computes it (a hostile file's
// formulas could take minutes, or use functions this engine lacks).
TEST_F(ImportPlanTest, XlsxFormulasAreTakenAsStoredNeverComputed)
{
    EXPECT_TRUE(matchedCells(sheet(plan("statement_labels.xlsx"), "资产负债表")).contains("18 固定资产 期末余额=20000"));
    const ImportPlan p = plan("formulas_uncached.xlsx");
    const SheetImportPlan& income = sheet(p, "利润表");
    EXPECT_EQ(matchedCells(income), QStringList({"1 一、营业收入 上期金额=900", "2 减：营业成本 本期金额=500"}));
    EXPECT_EQ(unreadValues(income), QStringList({"B2 " + formulaWithoutResultText() + " 一、营业收入 本期金额",
                                                 "C3 " + formulaWithoutResultText() + " 减：营业成本 上期金额"}));
}

TEST_F(ImportPlanTest, FileTotalsTheImportDoesNotReachAreToldWithTheRowsBehindThem)
{
    // A balance sheet with an extra row (待摊费用, no line of the 2007 template) that
    // its own totals count.
    StatementFile file;
    file.path = "extra_row.xlsx";
    file.sheets.push_back(table({{"资产负债表"},
                                 {"编制单位：南城商店", "2009年3月31日", "单位：元"},
                                 {"资产", "期末余额", "年初余额"},
                                 {"货币资金", "1000", "800"},
                                 {"应收账款", "300", "200"},
                                 {"待摊费用", "50", "0"},
                                 {"流动资产合计", "1350", "1000"},
                                 {"资产总计", "1350", "1000"}}));
    file.sheets.back().name = "资产负债表";
    const Snapshot before = untouchable(wb);
    std::optional<ImportPlan> p = ImportController(ui, wb).planFor(file);
    ASSERT_TRUE(p.has_value());
    const SheetImportPlan& balance = sheet(*p, "资产负债表");
    QStringList differences;
    for (const TotalDifference& d : balance.differences)
        differences << QStringLiteral("%1 %2 %3: %4-%5=%6 | %7")
                           .arg(d.lineNumber, d.label, d.heading, amount(d.fileValue), amount(d.gridValue),
                                amount(d.difference()), d.unmatchedRows.join("; "));
    // Both totals come out 50 short after the import; the opening balances agree.
    EXPECT_EQ(differences, QStringList({"12 流动资产合计 期末余额: 1350-1300=50 | 第6行 待摊费用 50.00",
                                        "31 资产总计 期末余额: 1350-1300=50 | 第6行 待摊费用 50.00"}));
    EXPECT_EQ(p->differenceCount(), 2);
    // The unmatched row is listed with its amounts.
    ASSERT_EQ(balance.unused.size(), 3u); // 待摊费用 and the two totals
    const UnusedRow& extra = balance.unused.front();
    EXPECT_EQ(extra.label, "待摊费用");
    EXPECT_TRUE(extra.matchesNoLine);
    ASSERT_EQ(extra.amounts.size(), 2u);
    EXPECT_EQ(extra.amounts[0].heading, "期末余额");
    EXPECT_EQ(extra.amounts[0].value, 50);
    // Worked out on a copy: the grid itself is untouched.
    EXPECT_EQ(untouchable(wb), before);
    const ImportCell& first = balance.matched.front().cells.front();
    const Cell* untouched = wb.sheet(wb.findSheet("资产负债表")).cell(first.row, first.column);
    EXPECT_TRUE(!untouched || untouched->value.isEmpty());

    // The fixture statement whose extra "其中" row its totals leave out: no difference.
    const ImportPlan labels = plan("statement_labels.xlsx");
    EXPECT_TRUE(sheet(labels, "资产负债表").differences.empty());
}

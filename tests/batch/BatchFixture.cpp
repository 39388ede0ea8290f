#include "BatchFixture.h"

#include "TemplateLines.h"
#include "data/UserAccounts.h"
#include "workbook/CellTransfer.h"
#include "workbook/Workbook.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QDir>

namespace orlimet::testing {

namespace {

qint64 exec(Session& session, const QString& sql, const QVariantList& params)
{
    const DbResult r = session.connection().exec(sql, params);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return r.ok ? r.lastInsertId : -1;
}

QString templateFile(const QString& versionId, const QString& industry)
{
    return QStringLiteral("report%1_%2.xlsx").arg(versionId, industry);
}

} // namespace

void copyTemplates(const TestProgramFolder& folder)
{
    for (const char* v : {"2007", "2005"})
        for (const char* i : {"1", "2", "3"})
            ASSERT_TRUE(folder.copyFromProgramDir(templateFile(v, i))) << "build report_templates first";
}

void addTaxpayer(Session& session, const QString& user, const QString& code, const QString& name,
                 const QString& industry, int templateId)
{
    exec(session, "INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, ?, ?, ?)", {code, name, user, industry});
    exec(session, "INSERT INTO t_baobiao_version (nsrbm, user_name, baobiao_id) VALUES (?, ?, ?)", {code, user, templateId});
}

void storePeriod(Session& session, const QString& user, const QString& code, const QString& industry,
                 const QString& versionId, const QString& year, const QString& season, Fill fill)
{
    Workbook wb;
    QString error;
    const QString path = QDir(session.programDir()).filePath(templateFile(versionId, industry));
    ASSERT_TRUE(readXlsx(path, wb, &error)) << error.toStdString();
    const int balance = wb.findSheet(QStringLiteral("资产负债表"));
    ASSERT_GT(balance, 0);
    const int cash = lineRow(wb, balance, 1);
    ASSERT_GT(cash, 0);
    wb.enter(balance, cash, 3, QStringLiteral("1000"));
    if (fill != Fill::Unbalanced) {
        // Paid-in capital: line 54 in the 2007 format, 实收资本 found by its label in 2005's.
        int capitalRow = versionId == QLatin1String("2007") ? lineRow(wb, balance, 54) : 0;
        for (int row = 1; capitalRow == 0 && row < 200; ++row) {
            const Cell* c = wb.sheet(balance).cell(row, 5);
            if (c && c->value.isText() && c->value.asText().contains(QStringLiteral("实收资本")))
                capitalRow = row;
        }
        ASSERT_GT(capitalRow, 0) << "no paid-in capital line in " << path.toStdString();
        wb.enter(balance, capitalRow, 7, QStringLiteral("1000"));
    }
    for (int sheet = 1; sheet <= wb.sheetCount(); ++sheet) {
        const qint64 id = exec(session,
                               "INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, date_year, "
                               "date_season, create_time) VALUES (?, ?, ?, ?, ?, ?, 't')",
                               {user, code, wb.sheet(sheet).name(), versionId, year, season});
        for (const auto& [key, cell] : wb.sheet(sheet).cells())
            if (keyRow(key) < 100 && keyColumn(key) > 2 && cell.value.isNumber())
                exec(session, "INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, ?, ?, ?)",
                     {id, keyRow(key), keyColumn(key), cellValueText(cell.value)});
        if (fill == Fill::NotANumber && sheet == balance)
            exec(session, "UPDATE t_baobiao_value SET value = 'abc' WHERE bb_content_id = ? AND row_num = ? AND col_num = 3",
                 {id, cash});
    }
}

void addBatchRows(Session& session);

void addBatchTaxpayers(Session& session, bool withAlice)
{
    using namespace batchdata;
    if (withAlice)
        UserAccounts::add(session, QStringLiteral("alice"), QStringLiteral("secret"), QStringLiteral("1"));
    // One transaction: thousands of single-row commits would each wait for the disk.
    session.connection().transaction([&] {
        addBatchRows(session);
        return true;
    });
}

void addBatchRows(Session& session)
{
    using namespace batchdata;
    const QString alice = QStringLiteral("alice");
    addTaxpayer(session, alice, kPass2007, QStringLiteral("北方钢铁有限公司"), "1", 1);
    addTaxpayer(session, alice, kFailRule2007, QStringLiteral("东城置业有限公司"), "2", 2);
    addTaxpayer(session, alice, kPass2005, QStringLiteral("西山商贸有限公司"), "3", 6);
    addTaxpayer(session, alice, kFailNumber2005, QStringLiteral("南方机械厂"), "1", 4);
    addTaxpayer(session, alice, kNotStored, QStringLiteral("中原咨询有限公司"), "3", 3);
    addTaxpayer(session, alice, kNoTemplate, QStringLiteral("滨海地产有限公司"), "2", 2);
    addTaxpayer(session, QStringLiteral("bob"), kBobs, QStringLiteral("别人的公司"), "1", 1);
    storePeriod(session, alice, kPass2007, "1", "2007", "2009", "4", Fill::Balanced);
    storePeriod(session, alice, kFailRule2007, "2", "2007", "2009", "4", Fill::Unbalanced);
    storePeriod(session, alice, kPass2005, "3", "2005", "2009", "4", Fill::Balanced);
    storePeriod(session, alice, kFailNumber2005, "1", "2005", "2009", "4", Fill::NotANumber);
    storePeriod(session, QStringLiteral("bob"), kBobs, "1", "2007", "2009", "4", Fill::Unbalanced);
    // A version the data file knows but no template serves.
    exec(session, "INSERT INTO t_year_dm (year, version_id) VALUES ('2009年版', '2009')", {});
    const qint64 id = exec(session,
                           "INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, date_year, "
                           "date_season, create_time) VALUES ('alice', ?, '资产负债表', '2009', '2009', '4', 't')",
                           {kNoTemplate});
    exec(session, "INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, 6, 3, '5')", {id});
}

void BatchTest::SetUp()
{
    copyTemplates(folder);
    addBatchTaxpayers(session);
    session.currentUser = QStringLiteral("alice");
}

QString BatchTest::subfolder(const QString& name)
{
    QDir(out.path()).mkpath(name);
    return QDir(out.path()).filePath(name);
}

ToolRun runTool(Session& session, const QStringList& args)
{
    session.connection().close();
    return runProgram(QStringLiteral(ORLIMET_TOOL), args);
}

} // namespace orlimet::testing

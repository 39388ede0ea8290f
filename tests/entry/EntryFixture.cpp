#include "EntryFixture.h"

#include "entry/BasicInfoDropDowns.h"
#include "StoredPeriod.h"

#include "workbook/CellTransfer.h"
#include "workbook/Value.h"

#include <QFile>
#include <QFileInfo>

namespace orlimet::testing {

bool readFixtureTemplate(const QString& path, Workbook& wb, QString* /*error*/)
{
    Workbook scratch;
    auto put = [&](int sheet, int row, int col, const QString& text) {
        scratch.sheet(sheet).cellAt(row, col).value = Value::text(text);
    };
    const int basic = scratch.addSheet(QStringLiteral("基本信息表"));
    put(basic, 1, 1, QFileInfo(path).fileName());
    put(basic, 5050, 1, "4");
    put(basic, 5100, 1, "1000,1,1000,2");
    put(basic, 1000, 1, "3,3,13,3");
    const int balance = scratch.addSheet(QStringLiteral("资产负债表"));
    put(balance, 5050, 1, "1");
    put(balance, 5051, 1, "3-4");
    put(balance, 5100, 1, "1000,1,1001,1");
    put(balance, 1000, 1, "5,3,8,4");
    put(balance, 5, 4, "x");
    const int income = scratch.addSheet(QStringLiteral("利润表"));
    put(income, 5050, 1, "3");
    put(income, 5051, 1, "3-4");
    put(income, 5100, 1, "1000,1,1000,3");
    put(income, 1000, 1, "20,3,25,3");
    put(income, 1000, 3, "5, 3, 5, 3");
    const int business = scratch.addSheet(QStringLiteral("经营信息表"));
    put(business, 5050, 1, "0");
    scratch.setActiveSheet(1);
    wb.replaceContent(scratch);
    return true;
}

EntryTest::EntryTest() : session_(folder_.path())
{
    session_.currentUser = QStringLiteral("alice");
    session_.currentUserType = QStringLiteral("1");
    session_.clock = [] { return QDate(2009, 5, 15); };
    for (const char* file : {"report2007_1.xlsx", "report2007_2.xlsx", "report2007_3.xlsx", "report2005_1.xlsx",
                             "report2005_2.xlsx", "report2005_3.xlsx"}) {
        QFile f(folder_.filePath(QString::fromLatin1(file)));
        f.open(QIODevice::WriteOnly);
    }
    entry_ = std::make_unique<ReportEntryController>(session_, ui_, wb_);
    entry_->readTemplate = readFixtureTemplate;
}

void EntryTest::exec(const QString& sql, const QVariantList& params)
{
    const DbResult r = session_.connection().exec(sql, params);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
}

QString EntryTest::text(const QString& sql, const QVariantList& params)
{
    const DbResult r = session_.connection().exec(sql, params);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return r.rows.empty() ? QString() : r.rows.front().first().toString();
}

int EntryTest::count(const QString& sql, const QVariantList& params)
{
    return text(sql, params).toInt();
}

void EntryTest::addTaxpayer(const QString& code, const QString& name, const QString& industry,
                            const QString& templateId)
{
    exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, ?, ?, ?)",
         {code, name, session_.currentUser, industry});
    if (!templateId.isEmpty())
        exec("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES (?, ?, ?)",
             {session_.currentUser, code, templateId.toInt()});
}

void EntryTest::storePeriod(const QString& code, const QString& year, const QString& season,
                            const QString& version, const QString& sheet, const std::vector<CellEntry>& cells)
{
    storeSheet(session_, {session_.currentUser, code, version, year, season}, sheet, cells);
}

void EntryTest::fillBasicInfo()
{
    for (int id : basicInfoDropDowns(wb_).all())
        wb_.setDropDownSelection(id, 0);
    for (int row : {4, 5, 6, 7, 8, 11, 12, 13})
        wb_.enter(1, row, 3, QString::number(row * 10));
}

QString EntryTest::cell(int sheet, int row, int col) const
{
    const Cell* c = wb_.sheet(sheet).cell(row, col);
    return c ? cellValueText(c->value) : QString();
}

} // namespace orlimet::testing

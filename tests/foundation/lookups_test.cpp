// Period conversions, column tables, the data-file lookups and the stored-report
// repository: whose rows it reads, and the cells it gives back.
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"
#include "data/Lookups.h"
#include "data/ReportPeriod.h"
#include "data/Session.h"
#include "data/StoredPeriodLoader.h"
#include "data/StoredReports.h"
#include "workbook/Workbook.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orlimet;

TEST(PeriodConversion, MonthRangeToSeason)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"1-3", "1"}, {"1-6", "2"}, {"1-9", "3"}, {"1-12", "4"},
        {"1-1", "4"},           // "1-12" cut after three characters
        {"2009", "2009"}, {"", ""}, {"1-3 ", "1-3 "}, {"1-13", "1-13"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(monthRangeToSeason(in), out) << in.toStdString();
    EXPECT_TRUE(monthRangeToSeason(QString()).isEmpty());

    // A period from the boxes is complete only with a year and a season.
    EXPECT_EQ(ReportPeriod::fromMonthRange("2009", "1-12"), ReportPeriod::of(2009, 4));
    EXPECT_FALSE(ReportPeriod::fromMonthRange("2009", "").isComplete());
    EXPECT_FALSE(ReportPeriod::fromMonthRange("", "1-3").isComplete());
    EXPECT_EQ(ReportPeriod::fromMonthRange("2010", "1-9").seasonNumber(), 3);
}

TEST(ColumnTables, LettersAndNumbers)
{
    const std::vector<std::pair<QString, QString>> letters = {
        {"3", "C"}, {"4", "D"}, {"7", "G"}, {"8", "H"},
        {"1", "A"}, {"5", "E"}, {"10", "J"}, {"27", "AA"}, {"16384", "XFD"},
        {"0", ""}, {"16385", ""}, {"-3", ""}, {"03", ""}, {"", ""}, {"C", ""},
    };
    for (const auto& [in, out] : letters)
        EXPECT_EQ(columnLetterOf(in), out) << in.toStdString();

    const std::vector<std::pair<QString, int>> numbers = {
        {"A", 1}, {"B", 2}, {"C", 3}, {"H", 8}, {"I", 9}, {"J", 10}, {"AB", 28},
        {"c", 0}, {"", 0}, {"3", 0}, {"XFE", 0}, {"ABCD", 0},
    };
    for (const auto& [in, out] : numbers)
        EXPECT_EQ(columnNumberOf(in), out) << in.toStdString();
}

class LookupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.currentUser = QStringLiteral("alice");
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(session.connection().exec(sql, params).ok) << session.connection().db().lastError().toStdString();
    }
    qint64 addHeader(const QString& user, const QString& nsrbm, const QString& version, const QString& year,
                     const QString& season)
    {
        const DbResult r = session.connection().exec(
            "INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, date_year, date_season) "
            "VALUES (?, ?, '资产负债表', ?, ?, ?)",
            {user, nsrbm, version, year, season});
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r.lastInsertId;
    }

    TestProgramFolder folder;
    Session session{folder.path()};
};

TEST_F(LookupsTest, ReferenceLookups)
{
    EXPECT_EQ(seasonToMonthRange(session, "1"), "1-3");
    EXPECT_EQ(seasonToMonthRange(session, "4"), "1-12");
    EXPECT_EQ(seasonToMonthRange(session, "5"), "");

    EXPECT_EQ(versionIdOfLabel(session, "2007年版"), "2007");
    EXPECT_EQ(versionIdOfLabel(session, "2005年版"), "2005");
    EXPECT_EQ(versionIdOfLabel(session, "2006年版"), "");
    EXPECT_EQ(versionLabelOfId(session, "2005"), "2005年版");
    EXPECT_EQ(versionLabelOfId(session, "2005年版"), "");

    EXPECT_EQ(templateIdOfVersion(session, "2007", "3"), "3");
    EXPECT_EQ(templateIdOfVersion(session, "2005", "2"), "5");
    EXPECT_EQ(templateIdOfVersion(session, "2005", "4"), "");
    EXPECT_EQ(StoredReports(session).templateFileOfVersion("2005"), "report2005_1.xlsx");
    EXPECT_EQ(StoredReports(session).templateFileOfVersion("1999"), "");
}

// A template name read from the data file is joined to the program folder: only a plain
// name of a file there is taken, anything else is damage.
TEST_F(LookupsTest, TemplateNamesThatAreNoPlainFileNamesAreDamage)
{
    StoredReports reports(session);
    for (const char* name : {"/etc/passwd", "../../secret.xlsx", "sub/report.xlsx", "..\\x.xlsx", "C:x.xlsx", ".."}) {
        exec("UPDATE t_baobiao SET baobiao_name = ? WHERE id = 4", {QString::fromUtf8(name)});
        EXPECT_THROW(reports.templateFileOfVersion("2005"), DataError) << name;
        EXPECT_THROW(reports.templateFileOf("2005", "1"), DataError) << name;
        EXPECT_THROW(reports.templateById("4"), DataError) << name;
    }
    exec("UPDATE t_baobiao SET baobiao_name = 'report2005_1.xlsx' WHERE id = 4");
    EXPECT_EQ(reports.templateById("4")->fileName, "report2005_1.xlsx");
}

TEST_F(LookupsTest, PerUserLookupsSeeOnlyTheCurrentUsersRows)
{
    const QString code = QStringLiteral("110101199001011234");
    exec("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES ('bob', ?, 4)", {code});
    addHeader("bob", code, "2005", "2009", "2");
    EXPECT_EQ(StoredReports(session).assignedTemplateId(code), "");
    EXPECT_EQ(StoredReports(session).savedVersionOf(code, ReportPeriod{"2009", "2"}), "");

    exec("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES ('alice', ?, 2)", {code});
    addHeader("alice", code, "2007", "2009", "2");
    EXPECT_EQ(StoredReports(session).assignedTemplateId(code), "2");
    EXPECT_EQ(StoredReports(session).savedVersionOf(code, ReportPeriod{"2009", "2"}), "2007");
    EXPECT_EQ(StoredReports(session).savedVersionOf(code, ReportPeriod{"2009", "3"}), "");
    EXPECT_EQ(StoredReports(session).savedVersionOf(code, ReportPeriod{"2010", "2"}), "");

    // Text conditions ignore letter case, as the user name typed at login may differ.
    session.currentUser = QStringLiteral("ALICE");
    EXPECT_EQ(StoredReports(session).assignedTemplateId(code), "2");
}

TEST_F(LookupsTest, SavedVersionOfAHeaderWithoutVersionIsEmpty)
{
    addHeader("alice", "A12345678901", QString(), "2009", "1");
    EXPECT_EQ(StoredReports(session).savedVersionOf("A12345678901", ReportPeriod{"2009", "1"}), "");
}

TEST_F(LookupsTest, StoredCellsComeBackAsStoredAndLandInTheirSheet)
{
    StoredReports reports(session);
    const qint64 empty = addHeader("alice", "A12345678901", "2007", "2009", "1");
    EXPECT_TRUE(reports.cells(QString::number(empty)).empty());

    const qint64 id = addHeader("alice", "A12345678901", "2007", "2009", "2");
    const QString header = QString::number(id);
    exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, 5, 3, '')", {header});
    exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, 12, 4, '1234.5')", {header});
    exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, 7, 8, NULL)", {header});
    exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, 1, 1, 'x')",
         {QString::number(empty + 1000)});
    // Separators of the old list form and a row that is no index (a file edited elsewhere).
    exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, 9, 3, 'a;7,3,99')", {header});
    exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, 'x', 3, '5')", {header});
    EXPECT_EQ(reports.cells(header), (std::vector<CellEntry>{
                                         {5, 3, ""}, {12, 4, "1234.5"}, {7, 8, ""}, {9, 3, "a;7,3,99"}, {0, 3, "5"}}));

    // Into a workbook: each value as stored, in the sheet of its header's name; the
    // row that is no index lands nowhere.
    Workbook wb;
    wb.addSheet(QStringLiteral("资产负债表"));
    putStoredSheets(reports, "A12345678901", ReportPeriod{"2009", "2"}, wb);
    EXPECT_EQ(wb.sheet(1).cell(12, 4)->value.asNumber(), 1234.5);
    EXPECT_EQ(wb.sheet(1).cell(9, 3)->value.asText(), "a;7,3,99");
    EXPECT_EQ(wb.sheet(1).cell(7, 3), nullptr);
}

// Whose rows the repository reads: the current user's, in every fact. Bob's rows are
// decoys everywhere.
TEST_F(LookupsTest, TheRepositoryReadsOnlyTheCurrentUsersRows)
{
    const QString code = QStringLiteral("A12345678901");
    exec("INSERT INTO t_user_info (user_name) VALUES ('alice'), ('bob')");
    exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, '鲍勃的公司', 'bob', '2')", {code});
    const qint64 bobs = addHeader("bob", code, "2005", "2011", "3");
    exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, 5, 3, '9')",
         {QString::number(bobs)});
    const ReportPeriod bobsPeriod{"2011", "3"};

    StoredReports reports(session);
    EXPECT_TRUE(reports.taxpayers().empty());
    EXPECT_FALSE(reports.taxpayer(code).has_value());
    EXPECT_EQ(reports.latestYear(code), 0);
    EXPECT_TRUE(reports.periodsOf(code).empty());
    EXPECT_TRUE(reports.search({}).empty());
    EXPECT_TRUE(reports.headersOfPeriod(code, bobsPeriod).empty());
    EXPECT_EQ(reports.savedVersionOf(code, bobsPeriod), "");
    EXPECT_EQ(reports.headerIdOf(code, bobsPeriod, "资产负债表"), "");
    EXPECT_EQ(reports.headerIdOfVersion(code, bobsPeriod, "2005", QString()), "");
    EXPECT_FALSE(reports.periodStored(code, bobsPeriod));
    EXPECT_TRUE(reports.periodCellsOf(code, {{"资产负债表", {{5, 3}}}}).empty());
    EXPECT_EQ(reports.deletePeriod({code, "2011", "3"}), 0);
    // Not even the numeric check and the export's saved test see bob's rows.
    EXPECT_TRUE(reports.headerIdsOfPeriod(code, bobsPeriod).isEmpty());
    // Nothing of bob's to load, however it is asked for.
    Workbook wb;
    try {
        loadStoredPeriod(session, code, "2011", "3", wb);
        FAIL() << "expected a StoredPeriodError";
    } catch (const StoredPeriodError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("用户“alice”没有纳税人“A12345678901”"));
    }

    // Bob sees his own.
    session.currentUser = QStringLiteral("bob");
    EXPECT_EQ(reports.taxpayer(code)->name, QStringLiteral("鲍勃的公司"));
    EXPECT_EQ(reports.latestYear(code), 2011);
    EXPECT_EQ(reports.headerIdOf(code, bobsPeriod, "资产负债表"), QString::number(bobs));
    EXPECT_EQ(reports.periodCellsOf(code, {{"资产负债表", {{5, 3}}}}).at(0).sheets.at("资产负债表").at({5, 3}), "9");
    EXPECT_EQ(reports.deletePeriod({code, "2011", "3"}), 1);
}

TEST_F(LookupsTest, EngineFailureIsADataError)
{
    session.connection().close();
    QFile::remove(folder.dataFilePath());
    try {
        versionIdOfLabel(session, "2007年版");
        FAIL() << "expected a DataError";
    } catch (const DataError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

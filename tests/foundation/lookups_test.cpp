// Period conversions, column tables and the data-file lookups.
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"
#include "data/Lookups.h"
#include "data/ReportPeriod.h"
#include "data/Session.h"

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
        {"1", ""}, {"5", ""}, {"03", ""}, {"", ""}, {"C", ""},
    };
    for (const auto& [in, out] : letters)
        EXPECT_EQ(columnLetterOf(in), out) << in.toStdString();

    const std::vector<std::pair<QString, int>> numbers = {
        {"A", 1}, {"B", 2}, {"C", 3}, {"H", 8},
        {"I", 0}, {"c", 0}, {"", 0}, {"AB", 0}, {"3", 0},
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
    EXPECT_EQ(templateFileOfVersion(session, "2005"), "report2005_1.xlsx");
    EXPECT_EQ(templateFileOfVersion(session, "1999"), "");
}

TEST_F(LookupsTest, PerUserLookupsSeeOnlyTheCurrentUsersRows)
{
    const QString code = QStringLiteral("110101199001011234");
    exec("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES ('bob', ?, 4)", {code});
    addHeader("bob", code, "2005", "2009", "2");
    EXPECT_EQ(assignedTemplateId(session, code), "");
    EXPECT_EQ(savedVersionOfPeriod(session, code, "2009", "2"), "");

    exec("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES ('alice', ?, 2)", {code});
    addHeader("alice", code, "2007", "2009", "2");
    EXPECT_EQ(assignedTemplateId(session, code), "2");
    EXPECT_EQ(savedVersionOfPeriod(session, code, "2009", "2"), "2007");
    EXPECT_EQ(savedVersionOfPeriod(session, code, "2009", "3"), "");
    EXPECT_EQ(savedVersionOfPeriod(session, code, "2010", "2"), "");

    // Text conditions ignore letter case, as the user name typed at login may differ.
    session.currentUser = QStringLiteral("ALICE");
    EXPECT_EQ(assignedTemplateId(session, code), "2");
}

TEST_F(LookupsTest, SavedVersionOfAHeaderWithoutVersionIsEmpty)
{
    addHeader("alice", "A12345678901", QString(), "2009", "1");
    EXPECT_EQ(savedVersionOfPeriod(session, "A12345678901", "2009", "1"), "");
}

TEST_F(LookupsTest, CellValueList)
{
    const qint64 empty = addHeader("alice", "A12345678901", "2007", "2009", "1");
    EXPECT_EQ(loadCellValueList(session, QString::number(empty)), "");

    const qint64 id = addHeader("alice", "A12345678901", "2007", "2009", "2");
    const QString header = QString::number(id);
    exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, 5, 3, '')", {header});
    exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, 12, 4, '1234.5')", {header});
    exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, 7, 8, NULL)", {header});
    exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, 1, 1, 'x')",
         {QString::number(empty + 1000)});
    EXPECT_EQ(loadCellValueList(session, header), "5,3,;12,4,1234.5;7,8,;");

    // A ';' stored by another program must not end its entry early.
    exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, 9, 3, 'a;7,3,99')", {header});
    EXPECT_EQ(loadCellValueList(session, header), QStringLiteral("5,3,;12,4,1234.5;7,8,;9,3,a\uFF1B7,3,99;"));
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

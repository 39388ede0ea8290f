// The history logic without windows: the viewer's period list and details, the search
// rules of the management window, and deletion, which is atomic per period and never
// touches another user's rows.
#include "StubEntryContext.h"
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"

#include "data/Session.h"
#include "entry/ReportEntryContext.h"
#include "data/StoredReports.h"
#include "history/HistoryLogic.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orlimet;
using Answer = UiServices::Answer;

namespace {

class HistoryTest : public ::testing::Test {
protected:
    HistoryTest() { session.currentUser = "alice"; }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        const DbResult r = session.connection().exec(sql, params);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    int count(const QString& sql, const QVariantList& params = {})
    {
        const DbResult r = session.connection().exec(sql, params);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r.rows.empty() ? -1 : r.rows.front().first().toInt();
    }
    // One header with two cells.
    void store(const QString& user, const QString& code, const QString& year, const QString& season,
               const QString& sheet, const QString& version = "2007", const QString& time = "2026/3/4  9:15")
    {
        exec("INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, date_year, date_season, "
             "create_time) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {user, code, sheet, version, year, season, time});
        const QString id = session.connection().exec("SELECT max(id) AS id FROM t_baobiao_content").firstText("id");
        for (int row : {5, 6})
            exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, ?, 3, ?)",
                 {id, row, QString::number(row * 100)});
    }
    // Header and cell rows of one user's period.
    std::pair<int, int> rowsOf(const QString& user, const QString& code, const QString& year, const QString& season)
    {
        const QVariantList p{user, code, year, season};
        return {count("SELECT count(*) FROM t_baobiao_content WHERE user_name = ? AND nsrbm = ? AND date_year = ? "
                      "AND date_season = ?",
                      p),
                count("SELECT count(*) FROM t_baobiao_value WHERE bb_content_id IN (SELECT id FROM "
                      "t_baobiao_content WHERE user_name = ? AND nsrbm = ? AND date_year = ? AND date_season = ?)",
                      p)};
    }
    // Lists come in the engine's order, which no query fixes: compare them sorted.
    QStringList texts(const std::vector<PeriodItem>& items)
    {
        QStringList out;
        for (const PeriodItem& i : items)
            out << i.text;
        out.sort();
        return out;
    }
    QStringList rows(const std::vector<FoundPeriod>& found)
    {
        QStringList out;
        for (const FoundPeriod& f : found)
            out << f.period.code + "|" + f.period.year + "|" + f.monthRange;
        out.sort();
        return out;
    }
    std::vector<FoundPeriod> search(const QString& code, const QString& year, const QString& period)
    {
        const auto filter = historySearchFilter(code, year, period);
        EXPECT_TRUE(filter.has_value());
        return filter ? searchHistory(session, *filter) : std::vector<FoundPeriod>();
    }

    TestProgramFolder folder;
    Session session{folder.path()};
    ScriptedUiServices ui;
};

// The report entry window as the viewer sees it.
class FakeEntry : public StubEntryContext {
public:
    FakeEntry() { code = "A1"; }
    bool showStoredPeriod(const QString& c, const ReportPeriod& p) override
    {
        shown << c + "|" + p.year + "|" + p.season;
        return true;
    }
    bool selectTaxpayer(const QString& c) override
    {
        selected << c;
        code = c;
        return true;
    }
    bool hasUnsavedEdits() const override { return edited; }
    bool confirmLeavingEdits() override
    {
        ++asked;
        return !edited || mayLeave;
    }

    bool edited = false;
    bool mayLeave = false; // the user's answer to the unsaved-edits question
    int asked = 0;
    QStringList shown;
    QStringList selected;
};

} // namespace

TEST_F(HistoryTest, ViewerListsEachStoredPeriodOnce)
{
    store("alice", "A1", "2010", "4", "资产负债表");
    store("alice", "A1", "2009", "2", "资产负债表");
    store("alice", "A1", "2010", "4", "利润表");
    store("alice", "A1", "  ", "1", "利润表");     // no year: not listed
    store("alice", "A1", "2011", "", "利润表");    // no season: not listed
    store("bob", "A1", "2012", "1", "利润表");     // another user's
    store("alice", "B2", "2013", "1", "利润表");   // another taxpayer
    const std::vector<PeriodItem> items = historyDateItems(session, "A1");
    EXPECT_EQ(texts(items), QStringList({"2009年1-6月", "2010年1-12月"}));
    for (const PeriodItem& i : items)
        if (i.text == "2010年1-12月") {
            EXPECT_EQ(i.period, (StoredPeriod{"A1", "2010", "4"}));
        }
    EXPECT_TRUE(historyDateItems(session, "NONE").empty());
}

TEST_F(HistoryTest, DetailsShowVersionTimeAndEveryReportOfThePeriod)
{
    store("alice", "A1", "2010", "4", "基本信息表", "", "");
    store("alice", "A1", "2010", "4", "资产负债表", "2007", "2011/1/5  10:20");
    store("alice", "A1", "2010", "4", "利润表", "2005", "2011/1/6  8:00");
    store("alice", "A1", "2010", "4", "现金流量表");
    store("bob", "A1", "2010", "4", "经营信息表");
    const PeriodDetails d = periodDetails(session, {"A1", "2010", "4"});
    EXPECT_EQ(d.versionId, "2007");
    EXPECT_EQ(d.createTime, "2011/1/5  10:20");
    EXPECT_EQ(d.sheetNames, QStringList({"基本信息表", "资产负债表", "利润表", "现金流量表"}));
}

TEST_F(HistoryTest, SearchFilterFollowsTheTableOfGivenValues)
{
    struct Case {
        const char* code;
        const char* year;
        const char* period;
        bool complete;
        const char* season; // the season the filter searches
    };
    const Case cases[] = {
        {"A1", "2010", "1-12", true, "4"}, {"A1", "", "", true, ""},   {"", "2010", "1-3", true, "1"},
        {"", "", "", true, ""},            {"", "2010", "", false, ""}, {"A1", "", "1-6", false, ""},
        {"", "2010", "2", true, "2"}, // a typed season code is used as it is
        {"  ", " ", "", true, ""},    // blanks are not given
    };
    for (const Case& c : cases) {
        const auto f = historySearchFilter(c.code, c.year, c.period);
        ASSERT_EQ(f.has_value(), c.complete) << c.code << "/" << c.year << "/" << c.period;
        if (f) {
            EXPECT_EQ(f->season, c.season);
            EXPECT_EQ(f->code, QString(c.code).trimmed());
        }
    }
}

TEST_F(HistoryTest, SearchFindsTheUsersDistinctPeriods)
{
    store("alice", "A1", "2010", "4", "资产负债表");
    store("alice", "A1", "2010", "4", "利润表");
    store("alice", "B2", "2010", "1", "利润表");
    store("alice", "a1", "2009", "1", "利润表"); // codes compare without letter case
    store("alice", " ", "2010", "4", "利润表");  // blank code: never listed
    store("bob", "A1", "2008", "4", "利润表");
    EXPECT_EQ(rows(search("", "", "")), QStringList({"A1|2010|1-12", "B2|2010|1-3", "a1|2009|1-3"}));
    EXPECT_EQ(rows(search("A1", "", "")), QStringList({"A1|2010|1-12", "a1|2009|1-3"}));
    EXPECT_EQ(rows(search("", "2010", "1-3")), QStringList({"B2|2010|1-3"}));
    EXPECT_EQ(rows(search("", "2010", "1-12")), QStringList({"A1|2010|1-12"}));
    EXPECT_EQ(rows(search("A1", "2010", "1-12")), QStringList({"A1|2010|1-12"}));
    EXPECT_EQ(rows(search("A1' OR '1'='1", "", "")), QStringList());
}

TEST_F(HistoryTest, DeletingRemovesValuesAndHeadersOfThePeriodOnly)
{
    store("alice", "A1", "2010", "4", "资产负债表");
    store("alice", "A1", "2010", "4", "利润表");
    store("alice", "A1", "2010", "3", "利润表");
    store("bob", "A1", "2010", "4", "利润表");
    ui.answer(Answer::Ok);
    EXPECT_EQ(deleteCheckedPeriods(session, ui, {{"A1", "2010", "4"}}), 1);
    EXPECT_EQ(ui.texts(), QStringList({"确定要删除选中的1期报表数据吗？删除后不能恢复。", "删除成功"}));
    EXPECT_EQ(rowsOf("alice", "A1", "2010", "4"), std::make_pair(0, 0));
    EXPECT_EQ(rowsOf("alice", "A1", "2010", "3"), std::make_pair(1, 2));
    EXPECT_EQ(rowsOf("bob", "A1", "2010", "4"), std::make_pair(1, 2));
    EXPECT_EQ(count("SELECT count(*) FROM t_baobiao_value"), 4); // no orphan cells left, none lost

    // The viewer and the report entry window no longer find it.
    EXPECT_EQ(texts(historyDateItems(session, "A1")), QStringList({"2010年1-9月"}));
    EXPECT_EQ(StoredReports(session).latestSeason("A1", 2010), 3);
}

TEST_F(HistoryTest, DeletionAsksOnceForCheckedRowsAndKeepsEverythingOnCancel)
{
    store("alice", "A1", "2010", "4", "利润表");
    store("alice", "A1", "2010", "3", "利润表");
    // Nothing checked: no success where nothing happened.
    EXPECT_EQ(deleteCheckedPeriods(session, ui, {}), 0);
    EXPECT_EQ(ui.texts(), QStringList({"没有选中要删除的报表所属期，请先勾选。"}));

    ui.clearCalls();
    ui.answer(Answer::Cancel);
    EXPECT_EQ(deleteCheckedPeriods(session, ui, {{"A1", "2010", "4"}, {"A1", "2010", "3"}}), 0);
    EXPECT_EQ(ui.texts(), QStringList({"确定要删除选中的2期报表数据吗？删除后不能恢复。"}));
    // Enter or a hasty click on the default button keeps the data.
    EXPECT_EQ(ui.calls.back().buttons, UiServices::Buttons::OkCancelDefaultCancel);
    EXPECT_EQ(count("SELECT count(*) FROM t_baobiao_content"), 2);
}

TEST_F(HistoryTest, AFailureInTheMiddleOfADeletionLeavesThePeriodWhole)
{
    store("alice", "A1", "2009", "1", "利润表");
    store("alice", "A1", "2010", "4", "资产负债表");
    store("alice", "A1", "2010", "4", "利润表");
    store("alice", "A1", "2011", "1", "利润表");
    // The second header of 2010 cannot be deleted: its values and the first header were already gone.
    exec("CREATE TRIGGER fail_midway BEFORE DELETE ON t_baobiao_content "
         "WHEN old.date_year = '2010' AND old.baobiao_name = '利润表' "
         "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    ui.answer(Answer::Ok);
    EXPECT_EQ(deleteCheckedPeriods(session, ui, {{"A1", "2009", "1"}, {"A1", "2010", "4"}, {"A1", "2011", "1"}}), 1);
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_EQ(ui.texts().at(1), HistoryTexts::deleteFailed() + "disk says no");
    EXPECT_EQ(rowsOf("alice", "A1", "2009", "1"), std::make_pair(0, 0)); // done before the failure
    EXPECT_EQ(rowsOf("alice", "A1", "2010", "4"), std::make_pair(2, 4)); // whole
    EXPECT_EQ(rowsOf("alice", "A1", "2011", "1"), std::make_pair(1, 2)); // the run stopped
    EXPECT_FALSE(session.connection().db().inTransaction());
}

TEST_F(HistoryTest, ViewingAsksBeforeItDiscardsUnsavedEdits)
{
    FakeEntry entry;
    const PeriodItem item{"2010年1-12月", {"A1", "2010", "4"}};

    EXPECT_FALSE(viewHistoryPeriod(entry, ui, std::nullopt));
    EXPECT_EQ(ui.texts(), QStringList({"请选择正确所属期！"}));

    ui.clearCalls();
    entry.edited = true;
    EXPECT_FALSE(viewHistoryPeriod(entry, ui, item));
    EXPECT_EQ(entry.asked, 1);
    EXPECT_TRUE(entry.shown.isEmpty());

    entry.mayLeave = true;
    EXPECT_TRUE(viewHistoryPeriod(entry, ui, item));
    EXPECT_EQ(entry.shown, QStringList({"A1|2010|4"}));

    // No edits: no question. Another taxpayer in the entry window: the period's own is chosen first.
    ui.clearCalls();
    entry.edited = false;
    entry.code = "B2";
    EXPECT_TRUE(viewHistoryPeriod(entry, ui, item));
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(entry.selected, QStringList({"A1"}));
}

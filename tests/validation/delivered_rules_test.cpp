// The delivered templates through the real verification: an honest statement (one
// that holds cash equivalents outside 货币资金) passes every forced rule and raises
// no advisory message but negative balances, and a value planted against each
// forced rule fails exactly the rules that an independent evaluation of the rule
// rows says must fail. A steady business raises no change warning, also after a
// season stored in the earlier business layout.
#include "ValidationFixture.h"

#include "RuleCheck.h"
#include "StatementBuilder.h"

#include "workbook/Value.h"
#include "workbook/xlsx/XlsxReader.h"
#include "validation/BusinessHeadcount.h"
#include "validation/ValidationTexts.h"

using namespace orlimet;
using namespace orlimet::testing;
namespace tt = orlimet::templatetest;

namespace {

constexpr int kYear = 2010;

class DeliveredRulesTest : public ValidationTest, public ::testing::WithParamInterface<tt::DeliveredTemplate> {
protected:
    void load(Workbook& wb)
    {
        QString error;
        ASSERT_TRUE(readXlsx(tt::templatePath(GetParam()), wb, &error)) << error.toStdString();
    }
    // Last year's full year, this year's first season and the current (second) season,
    // each stored in the data file as saving would store it.
    void storePeriods()
    {
        Workbook lastYear, firstSeason;
        load(lastYear);
        load(firstSeason);
        load(wb_);
        tt::StatementBuilder(1013, 1.0).withCashEquivalents().fill(lastYear, nullptr);
        periods[{kYear - 1, 4}] = tt::storePeriod(lastYear);
        tt::StatementBuilder(13, 0.4).withCashEquivalents().fill(firstSeason, &periods[{kYear - 1, 4}]);
        tt::StatementBuilder(13, 1.0).withCashEquivalents().fill(wb_, &periods[{kYear - 1, 4}]);
        periods[{kYear, 1}] = tt::storePeriod(firstSeason);
        periods[{kYear, 2}] = tt::storePeriod(wb_);
        for (const auto& [key, period] : periods)
            for (const auto& [sheet, cells] : period) {
                std::vector<CellEntry> entries;
                for (const auto& [cell, value] : cells)
                    entries.push_back({cell.first, cell.second, value});
                const QString id = store(QString::number(key.first), QString::number(key.second), sheet, entries);
                if (key == tt::PeriodKey{kYear, 2})
                    currentIds[sheet] = id;
            }
    }
    void setStored(const QString& sheet, int row, int col, const QString& value)
    {
        text("UPDATE t_baobiao_value SET value = ? WHERE bb_content_id = ? AND row_num = ? AND col_num = ?",
             {value, currentIds.at(sheet), row, col});
    }

    tt::StoredPeriods periods;
    std::map<QString, QString> currentIds;
};

std::string nameOf(const ::testing::TestParamInfo<tt::DeliveredTemplate>& info)
{
    return "v" + info.param.version.toStdString() + "_industry" + info.param.industry.toStdString();
}

bool isCurrentPeriod(const tt::Operand& o)
{
    return (o.yearCode == "0" || o.yearCode == "2" || o.yearCode == "3") && (o.seasonCode == "0" || o.seasonCode == "2");
}

TEST_P(DeliveredRulesTest, HonestStatementPassesAndEachPlantedFaultFailsExactlyItsRules)
{
    storePeriods();
    EXPECT_TRUE(forced()) << forcedBox_.text().toStdString();
    EXPECT_EQ(forcedBox_.text(), ValidationTexts::allPassed());
    advisory();
    for (const QString& line : advisoryBox_.text().split("\r\n", Qt::SkipEmptyParts))
        EXPECT_TRUE(line.endsWith("<0")) << line.toStdString();
    // The statement is one whose closing cash and cash equivalents exceed 货币资金.
    const int bs = wb_.findSheet("资产负债表"), cf = wb_.findSheet("现金流量表");
    const bool v2005 = GetParam().version == "2005";
    long long closingCash = tt::cents(wb_, cf, tt::rowOfLabel(wb_, cf, 1, "期末现金", true), 3);
    if (v2005)
        closingCash = tt::cents(wb_, cf, tt::rowOfLabel(wb_, cf, 1, "现金的期末余额"), 3)
            + tt::cents(wb_, cf, tt::rowOfLabel(wb_, cf, 1, "加：现金等价物的期末余额"), 3);
    EXPECT_GT(closingCash, tt::cents(wb_, bs, tt::rowOfLabel(wb_, bs, 1, "货币资金"), v2005 ? 4 : 3));

    QStringList problems;
    const std::vector<tt::RuleRow> rules = tt::ruleRows(wb_, 5500, &problems);
    ASSERT_FALSE(rules.empty());
    int planted = 0;
    for (const tt::RuleRow& rule : rules) {
        SCOPED_TRACE(rule.tokens.join(' ').toStdString());
        const auto operand = std::find_if(rule.operands.begin(), rule.operands.end(), isCurrentPeriod);
        if (operand == rule.operands.end())
            continue;
        const QString original = periods[{kYear, 2}][operand->sheet][{operand->row, operand->column}];
        tt::StoredPeriods tampered = periods;
        QString plantedText;
        for (double delta : {1.0, -1.0, 1000.0, -1000.0}) {
            plantedText = orlimet::numberToText(original.toDouble() + delta);
            tampered[{kYear, 2}][operand->sheet][{operand->row, operand->column}] = plantedText;
            if (!tt::evaluateRule(rule, tampered, kYear, 2).holds)
                break;
        }
        ASSERT_FALSE(tt::evaluateRule(rule, tampered, kYear, 2).holds);
        int expectedFailures = 0;
        for (const tt::RuleRow& other : rules) {
            const tt::RuleOutcome r = tt::evaluateRule(other, tampered, kYear, 2);
            expectedFailures += r.evaluated && !r.holds;
        }
        setStored(operand->sheet, operand->row, operand->column, plantedText);
        EXPECT_FALSE(forced());
        const QStringList lines = forcedBox_.text().split("\r\n", Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), expectedFailures) << forcedBox_.text().toStdString();
        const QString named = operand->sheet + "中 " + QString::number(operand->row) + "行";
        EXPECT_TRUE(forcedBox_.text().contains(named)) << forcedBox_.text().toStdString();
        EXPECT_TRUE(forcedBox_.text().contains("值：" + plantedText) || forcedBox_.text().contains("：" + plantedText))
            << forcedBox_.text().toStdString();
        EXPECT_FALSE(forcedBox_.text().contains("无法执行"));
        setStored(operand->sheet, operand->row, operand->column, original);
        ++planted;
    }
    EXPECT_GT(planted, 0);
    EXPECT_TRUE(forced()) << forcedBox_.text().toStdString();
}

// A business that sells as much every quarter, with the same staff, is steady: its
// cumulative figures fall from last year's 1-12 to 1-3 and double from 1-3 to 1-6,
// and still no change is reported. A staff that grows from 120 to 300 is reported.
TEST_P(DeliveredRulesTest, SteadyBusinessRaisesNoChangeWarningAndAJumpDoes)
{
    const auto storeBusiness = [&](int year, int season, int staff) {
        Workbook wb;
        load(wb);
        const int bi = wb.findSheet("经营信息表");
        for (const CellRange& r : tt::inputRanges(wb, bi))
            for (int row = r.top; row <= r.bottom; ++row)
                for (int col = r.left; col <= r.right; ++col)
                    if (tt::isUnlockedInput(wb, bi, row, col)) {
                        if (wb.styleOf(bi, row, col).numberFormat == "0")
                            wb.enter(bi, row, col, QString::number(staff));
                        else
                            tt::enterCents(wb, bi, row, col, 25000000LL * season);
                    }
        const tt::StoredPeriod stored = tt::storePeriod(wb);
        std::vector<CellEntry> entries;
        for (const auto& [cell, value] : stored.at("经营信息表"))
            entries.push_back({cell.first, cell.second, value});
        store(QString::number(year), QString::number(season), "经营信息表", entries);
    };
    storeBusiness(kYear - 1, 4, 120);
    storeBusiness(kYear, 1, 120);
    storeBusiness(kYear, 2, 120);
    storeBusiness(kYear, 3, 300);
    Workbook wb;
    load(wb);
    const QString row = QString::number(businessCompareRow(&wb));
    EXPECT_EQ(model_.checkBusinessInfoChange("110", "2010", "1", &wb), "");
    EXPECT_EQ(model_.checkBusinessInfoChange("110", "2010", "2", &wb), "");
    EXPECT_EQ(model_.checkBusinessInfoChange("110", "2010", "3", &wb),
              " 110 经营信息表中 " + row + "行C列的值：300比上期120变化超过50%");
}

// A season stored before 期末从业人员 moved to C5 holds a cumulative amount there
// (工业总产值, 营业收入 or 商品房销售额). The next season, in today's layout, is compared
// on the typed headcount line, which kept its row: the same staff raises nothing.
TEST_P(DeliveredRulesTest, ASeasonAfterOneInTheOldBusinessLayoutComparesTheHeadcountLine)
{
    Workbook wb;
    load(wb);
    const std::map<QString, int> headcountRow = {{"1", 31}, {"2", 35}, {"3", 9}};
    const int row = businessCompareRow(&wb);
    ASSERT_EQ(row, headcountRow.at(GetParam().industry));
    store("2010", "1", "经营信息表", {{5, 3, "25000000"}, {row, 3, "120"}});
    store("2010", "2", "经营信息表", {{5, 3, "120"}, {row, 3, "120"}});
    EXPECT_EQ(model_.checkBusinessInfoChange("110", "2010", "2", &wb), "");
    // C5 alone would compare 120 people with 25,000,000 yuan.
    EXPECT_NE(model_.checkBusinessInfoChange("110", "2010", "2"), "");
    store("2010", "3", "经营信息表", {{5, 3, "300"}, {row, 3, "300"}});
    EXPECT_EQ(model_.checkBusinessInfoChange("110", "2010", "3", &wb),
              " 110 经营信息表中 " + QString::number(row) + "行C列的值：300比上期120变化超过50%");
}

INSTANTIATE_TEST_SUITE_P(All, DeliveredRulesTest, ::testing::ValuesIn(tt::deliveredTemplates()), nameOf);

} // namespace

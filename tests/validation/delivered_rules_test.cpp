// The delivered templates through the real verification: an honest statement passes
// every forced rule, and a value planted against each forced rule fails exactly the
// rules that an independent evaluation of the rule rows says must fail.
#include "ValidationFixture.h"

#include "RuleCheck.h"
#include "StatementBuilder.h"

#include "workbook/Value.h"
#include "workbook/xlsx/XlsxReader.h"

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
        tt::StatementBuilder(1013, 1.0).fill(lastYear, nullptr);
        periods[{kYear - 1, 4}] = tt::storePeriod(lastYear);
        tt::StatementBuilder(13, 0.4).fill(firstSeason, &periods[{kYear - 1, 4}]);
        tt::StatementBuilder(13, 1.0).fill(wb_, &periods[{kYear - 1, 4}]);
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
    EXPECT_EQ(forcedBox_.text(), kAllPassedText);
    advisory();
    for (const QString& line : advisoryBox_.text().split("\r\n", Qt::SkipEmptyParts))
        EXPECT_TRUE(line.endsWith("<0") || line.contains("变化超过50%")) << line.toStdString();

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

INSTANTIATE_TEST_SUITE_P(All, DeliveredRulesTest, ::testing::ValuesIn(tt::deliveredTemplates()), nameOf);

} // namespace

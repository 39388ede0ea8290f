// Evaluation rules beyond what the golden workbook covers: references that cannot be
// resolved, implicit intersection, argument counts, sparse large ranges, rounding limits.
#include "value_text.h"
#include "workbook/Workbook.h"
#include "workbook/formula/FormulaEngine.h"

#include <gtest/gtest.h>

using namespace orlimet;
using orlimet::test::valueText;

namespace {

struct Case {
    const char* formula;
    const char* expected;
};

class FormulaEvaluation : public ::testing::Test {
protected:
    void SetUp() override
    {
        wb.addSheet(QStringLiteral("Main"));
        wb.addSheet(QStringLiteral("利润表"));
        for (int r = 1; r <= 3; ++r) {
            wb.setValue(1, r, 1, Value::number(r));        // A1:A3 = 1, 2, 3
            wb.setValue(1, r, 2, Value::number(10 * r));   // B1:B3 = 10, 20, 30
        }
        wb.setValue(1, 50000, 26, Value::number(7));        // Z50000, far away
        wb.setValue(2, 2, 3, Value::number(5));             // 利润表!C2
    }

    std::string eval(const char* formula, int sheet = 1)
    {
        return valueText(wb.formulaEngine().evaluate(sheet, QString::fromUtf8(formula))).toStdString();
    }

    Workbook wb;
};

} // namespace

TEST_F(FormulaEvaluation, ResolvesAndRejectsReferences)
{
    const Case cases[] = {
        {"Nowhere!A1", "#REF!"},
        {"SUM(Nowhere!A1:B2)", "#REF!"},
        {"IFERROR(Nowhere!A1,1)", "1"},
        {"利润表!C2*2", "10"},
        {"'利润表'!C2+Main!A1", "6"},
        {"MAIN!A2", "2"},                 // sheet names match without regard to case
        {"C2", "0"},                      // empty cell as a result is 0
        {"SUM(B3:A1)", "66"},             // corners in any order
        {"SUM(A1:Z100000)", "73"},        // large area over a sparse sheet
        {"COUNT(A:A)", "#NAME?"},          // whole columns are not supported
        {"NOSUCHFUNC(1)", "#NAME?"},
        {"1+", "#NAME?"},                  // unparseable text
        {"ROUND(1)", "#VALUE!"},           // wrong argument counts
        {"IF()", "#VALUE!"},
        {"NOT(1,2)", "#VALUE!"},
        {"SUM(A1:A3)*2", "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.formula), c.expected) << c.formula;
}

TEST_F(FormulaEvaluation, ReducesAreasToTheFormulasRowOrColumn)
{
    // In a cell, a one-column area reads the cell of the formula's own row.
    wb.setFormula(1, 2, 4, QStringLiteral("A1:A3*2"));      // D2
    EXPECT_EQ(valueText(wb.sheet(1).cell(2, 4)->value), "4");
    wb.setFormula(1, 5, 1, QStringLiteral("A1:B1+0"));      // A5: column A of row 1
    EXPECT_EQ(valueText(wb.sheet(1).cell(5, 1)->value), "1");
    wb.setFormula(1, 9, 4, QStringLiteral("A1:A3"));        // D9: outside the area
    EXPECT_EQ(valueText(wb.sheet(1).cell(9, 4)->value), "#VALUE!");
    wb.setFormula(1, 3, 5, QStringLiteral("SUM(IF(A1,A1:A3,0))"));  // references pass through IF
    EXPECT_EQ(valueText(wb.sheet(1).cell(3, 5)->value), "6");
    // Without a cell there is no row to intersect with.
    EXPECT_EQ(eval("A1:A3"), "#VALUE!");
}

TEST_F(FormulaEvaluation, RoundsAtTheLimitsOfADouble)
{
    const Case cases[] = {
        {"ROUND(1E300,2)", "1e+300"},
        {"ROUND(123.456,400)", "123.456"},
        {"ROUND(123.456,-400)", "0"},
        {"ROUND(-0.4,0)", "0"},
        {"ROUNDUP(-0.0001,2)", "-0.01"},
        {"ROUNDDOWN(-0.0001,2)", "0"},
        {"ROUND(0.000000000000123456,15)", "1.23e-13"},
        {"ROUND(0.05,1)", "0.1"},
        {"ROUND(1.5,-1)", "0"},
        {"ROUND(15,-1)", "20"},
        {"1E308*10", "#NUM!"},
        // Digit counts past any int: no conversion overflow, the number itself or 0.
        {"ROUND(1,1E308)", "1"},
        {"ROUND(123.456,2147483648)", "123.456"},
        {"ROUNDDOWN(-2.5,-2147483649)", "0"},
        {"ROUNDUP(1,1E10)", "1"},
        {"ROUNDUP(1,-308)", "1e+308"},
        {"ROUNDUP(1,-1E10)", "#NUM!"},    // no double is a multiple of 10^(10^10)
        {"ROUNDUP(1.5E308,-308)", "#NUM!"},
        {"ROUND(1,-1E308)", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.formula), c.expected) << c.formula;
}

TEST_F(FormulaEvaluation, MatchesCriteriaLikeSpreadsheets)
{
    wb.setValue(1, 1, 3, Value::text(QStringLiteral("a*b")));   // C1
    wb.setValue(1, 2, 3, Value::text(QStringLiteral("axxb")));  // C2
    // C3 stays empty
    const Case cases[] = {
        {"COUNTIF(C1:C3,\"a~*b\")", "1"},
        {"COUNTIF(C1:C3,\"a*b\")", "2"},
        {"COUNTIF(C1:C3,\"\")", "1"},
        {"COUNTIF(C1:C3,\"<>\")", "2"},
        {"COUNTIF(A1:A3,\"<>2\")", "2"},
        {"COUNTIF(A1:C3,\"<>2\")", "8"},
        {"SUMIF(A1:A3,\"<=2\",B1:B3)", "30"},
        {"SUMIF(A1:A3,\">1\",B1)", "50"},   // a short sum area extends from its corner
        {"SUMIF(1,1)", "#VALUE!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.formula), c.expected) << c.formula;
}

TEST_F(FormulaEvaluation, EvaluatesTheLongestOperatorChain)
{
    QString chain = QStringLiteral("1");
    while (chain.size() < 8190)
        chain += QStringLiteral("+1");
    EXPECT_EQ(valueText(wb.formulaEngine().evaluate(1, chain)).toStdString(), "4096");
}

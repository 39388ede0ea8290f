// Operators over areas inside SUMPRODUCT, which evaluates its arguments as arrays:
// element by element, single values and single rows or columns repeated, Excel's
// treatment of booleans, text and errors in the result.
#include "value_text.h"
#include "workbook/Workbook.h"
#include "workbook/formula/FormulaEngine.h"

#include <gtest/gtest.h>

using namespace orlimet;
using orlimet::test::valueText;

namespace {

struct ArrayCase {
    const char* formula;
    const char* expected;
};

class ArrayEvaluation : public ::testing::Test {
protected:
    void SetUp() override
    {
        wb.addSheet(QStringLiteral("Main"));
        data = wb.addSheet(QStringLiteral("数据"));
        const double numbers[] = {10, 20.5, -3, 0, 7, 2.5};
        const char* texts[] = {"苹果", "香蕉", "苹果", "梨", "apple"};
        for (int i = 0; i < 6; ++i) {
            wb.setValue(data, i + 1, 1, Value::number(numbers[i]));   // A1:A6
            wb.setValue(data, i + 1, 3, Value::number(i + 1));        // C1:C6 = 1..6
            if (i < 5)
                wb.setValue(data, i + 1, 2, Value::text(QString::fromUtf8(texts[i])));  // B1:B5, B6 empty
        }
        wb.setValue(data, 1, 4, Value::boolean(true));                // D1
        wb.setValue(data, 2, 4, Value::boolean(false));               // D2
        wb.setValue(data, 3, 4, Value::text(QStringLiteral("4")));    // D3, numeric text
        wb.setValue(data, 2, 5, Value::error(ErrorValue::NA));        // E2; E1, E3 empty
        const double row[] = {1, 10, 100};
        for (int c = 0; c < 3; ++c)
            wb.setValue(data, 1, 6 + c, Value::number(row[c]));      // F1:H1
    }

    void expectAll(const std::vector<ArrayCase>& cases)
    {
        for (const auto& c : cases)
            EXPECT_EQ(valueText(wb.formulaEngine().evaluate(data, QString::fromUtf8(c.formula))).toStdString(),
                      c.expected)
                << c.formula;
    }

    Workbook wb;
    int data = 0;
};

} // namespace

TEST_F(ArrayEvaluation, AppliesOperatorsElementByElement)
{
    expectAll({
        {"SUMPRODUCT((数据!A1:A6>5)*数据!C1:C6)", "8"},   // from another sheet
        {"SUMPRODUCT((A1:A6>5)*C1:C6)", "8"},
        {"SUMPRODUCT(A1:A6*C1:C6)", "92"},
        {"SUMPRODUCT(A1:A3-C1:C3)", "21.5"},
        {"SUMPRODUCT(A1:A2/C1:C2)", "20.25"},
        {"SUMPRODUCT((A1:A6>0)*(C1:C6<5))", "2"},
        {"SUMPRODUCT(((B1:B6=\"苹果\")+(A1:A6<0))*C1:C6)", "7"},  // B3 matches both
        {"SUMPRODUCT(--((C1:C3&\"x\")=\"2x\"))", "1"},
        {"SUMPRODUCT(C1:C3*F1:H1)", "666"},              // a column times a row: every pair
        {"SUMPRODUCT((C1:C6>3)*C1:C6)+1", "16"},
    });
}

TEST_F(ArrayEvaluation, RepeatsASingleValueOverTheArray)
{
    expectAll({
        {"SUMPRODUCT(C1:C6*2)", "42"},
        {"SUMPRODUCT(2*C1:C6)", "42"},
        {"SUMPRODUCT(C1:C6*C2)", "42"},                  // a one-cell reference is a single value
        {"SUMPRODUCT(C1:C3^2)", "14"},
        {"SUMPRODUCT(-C1:C6)", "-21"},
        {"SUMPRODUCT(C1:C2*50%)", "1.5"},
        {"SUMPRODUCT(C1:C2%)", "0.03"},
        {"SUMPRODUCT(C5:C8*1)", "11"},                   // empty cells are 0
        {"SUMPRODUCT((C1:C8=0)*1)", "2"},
    });
}

TEST_F(ArrayEvaluation, RejectsMismatchedShapes)
{
    expectAll({
        {"SUMPRODUCT(C1:C3,C1:C2)", "#VALUE!"},
        {"SUMPRODUCT(C1:C3*2,C1:C2)", "#VALUE!"},
        {"SUMPRODUCT(C1:C3*F1:H1,C1:C3)", "#VALUE!"},    // 3x3 against 3x1
        {"SUMPRODUCT(C1:C3,2)", "#VALUE!"},
        // Inside one operation Excel pads the shorter side with #N/A.
        {"SUMPRODUCT(C1:C3*C1:C2)", "#N/A"},
        {"SUMPRODUCT(C1:D2*F1:H1)", "#N/A"},             // 2x2 against 1x3: no third column
    });
}

TEST_F(ArrayEvaluation, CountsOnlyNumbersInTheResult)
{
    expectAll({
        {"SUMPRODUCT(C1:C6>3)", "0"},                    // booleans are not numbers here...
        {"SUMPRODUCT(--(C1:C6>3))", "3"},                // ...until arithmetic makes them 1/0
        {"SUMPRODUCT((C1:C6>3)*1)", "3"},
        {"SUMPRODUCT(D1:D2)", "0"},
        {"SUMPRODUCT(D1:D3*1)", "5"},                    // TRUE, FALSE and "4" coerced
        {"SUMPRODUCT(B1:B6)", "0"},                      // text counts as 0...
        {"SUMPRODUCT(C1:C3&\"\")", "0"},
        {"SUMPRODUCT(+B1:B2)", "0"},
        {"SUMPRODUCT(B1:B6*1)", "#VALUE!"},              // ...but is no number for arithmetic
        {"SUMPRODUCT((A1:A6>5)*B1:B6)", "#VALUE!"},
    });
}

TEST_F(ArrayEvaluation, PropagatesErrors)
{
    expectAll({
        {"SUMPRODUCT(C1:C3/(C1:C3-2))", "#DIV/0!"},
        {"SUMPRODUCT((E1:E3>0)*C1:C3)", "#N/A"},
        {"SUMPRODUCT(E1:E3)", "#N/A"},
        {"SUMPRODUCT(C1:C3*(1/0))", "#DIV/0!"},
        {"SUMPRODUCT(Nowhere!A1:A3*2)", "#REF!"},
        {"SUMPRODUCT(C1:C3^1000)", "#NUM!"},              // 3^1000 overflows
    });
}

TEST_F(ArrayEvaluation, ReducesAreasOutsideArrayContexts)
{
    expectAll({
        {"(A1:A6>5)*C1:C6", "#VALUE!"},                  // no cell to intersect with
        {"SUM((A1:A6>5)*C1:C6)", "#VALUE!"},
        {"SUMPRODUCT(SUM(C1:C3)*C1:C3)", "36"},          // functions inside keep their rules
    });
    wb.setFormula(data, 2, 10, QStringLiteral("(A1:A6>5)*C1:C6"));   // J2 reads row 2
    EXPECT_EQ(valueText(wb.sheet(data).cell(2, 10)->value), "2");
}

// The VBScript interpreter on its own: precedence, unary minus, exact double
// equality, number literals, strings, If forms, and statements it must refuse.
#include "validation/script/ScriptEngine.h"

#include <gtest/gtest.h>

using namespace orlimet::script;

namespace {

class ScriptEngineTest : public ::testing::Test {
protected:
    ScriptEngineTest() { engine.AddObject("box", &box); }

    // The value of an expression as the box's Text shows it.
    QString value(const QString& expression)
    {
        box.setText("unset");
        QString error;
        EXPECT_TRUE(engine.ExecuteStatement("box.Text = " + expression, &error)) << error.toStdString();
        return box.text();
    }
    // Runs an If with the condition; true when the Then part ran.
    bool holds(const QString& condition)
    {
        box.setText("");
        QString error;
        EXPECT_TRUE(engine.ExecuteStatement("If " + condition + " Then\r\n box.Text = \"T\"\r\nElse\r\n box.Text = \"F\"\r\nEnd If",
                                            &error))
            << condition.toStdString() << ": " << error.toStdString();
        return box.text() == "T";
    }
    QString failure(const QString& statement)
    {
        QString error;
        EXPECT_FALSE(engine.ExecuteStatement(statement, &error)) << statement.toStdString();
        return error;
    }

    ScriptEngine engine;
    PlainText box;
};

TEST_F(ScriptEngineTest, ArithmeticFollowsVbScriptPrecedenceFromTheLeft)
{
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"1+2*3", "7"},          {"(1+2)*3", "9"},     {"10-2-3", "5"},     {"8/2/2", "2"},
        {"-2+3", "1"},           {"2--3", "5"},        {"-2*-3", "6"},      {"- 5 - -5", "0"},
        {"+4", "4"},             {"0.1+0.2", "0.3"},   {"1E+15+1", "1E+15"}, {"1.5E-05*2", "3E-05"},
        {".5+5.", "5.5"},        {"7/2", "3.5"},       {"1 & 2 + 3", "15"}, {"\"a\"\"b\" & vbCrlf", "a\"b\r\n"},
        {"\"x\" + \"y\"", "xy"}, {"\"3\" + 4", "7"},   {"1<2", "True"},     {"1<2=True", "True"},
        {"3>2>1", "False"},      {"Not 1=2", "True"},  {"1=1 And 2=3", "False"}, {"VBCRLF", "\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(c.expression), QString::fromUtf8(c.value)) << c.expression;
}

TEST_F(ScriptEngineTest, ComparisonsAreExactInDoublePrecision)
{
    EXPECT_FALSE(holds("0.1+0.2=0.3"));
    EXPECT_TRUE(holds("0.1+0.2<>0.3"));
    EXPECT_TRUE(holds("100=60+40"));
    EXPECT_FALSE(holds("100=60+30"));
    EXPECT_TRUE(holds("1E+15=1000000000000000"));
    EXPECT_TRUE(holds("-0.5<0"));
    EXPECT_TRUE(holds("5>=5"));
    EXPECT_TRUE(holds("4<=5"));
    EXPECT_FALSE(holds("1.23456789012346E+17=123456789012345678"));
    // Without a comparison the value itself decides: true when not zero.
    EXPECT_FALSE(holds("2-2"));
    EXPECT_TRUE(holds("0.5"));
    EXPECT_TRUE(holds("-1"));
    // A number is below any string.
    EXPECT_TRUE(holds("5<\"1\""));
}

TEST_F(ScriptEngineTest, TheRuleStatementShapeAppendsOnlyWhenTheConditionIsFalse)
{
    const QString shape = "if %1 then\r\n  Else \r\n  textWrongMes.Text = textWrongMes.Text & \" 110 msg\" & vbCrlf\r\nEnd If";
    PlainText mes;
    engine.AddObject("textWrongMes", &mes);
    ASSERT_TRUE(engine.ExecuteStatement(shape.arg("100=60+40")));
    EXPECT_EQ(mes.text(), "");
    ASSERT_TRUE(engine.ExecuteStatement(shape.arg("100=60+30")));
    ASSERT_TRUE(engine.ExecuteStatement(shape.arg("1>2")));
    EXPECT_EQ(mes.text(), " 110 msg\r\n 110 msg\r\n");
    // Keywords and names ignore letter case.
    ASSERT_TRUE(engine.ExecuteStatement("IF 1=2 THEN\nELSE\nTEXTWRONGMES.TEXT = \"x\"\nEND IF"));
    EXPECT_EQ(mes.text(), "x");
}

TEST_F(ScriptEngineTest, SingleLineIfElseIfAndSeparators)
{
    ASSERT_TRUE(engine.ExecuteStatement("If 1=2 Then box.Text = \"a\" Else box.Text = \"b\""));
    EXPECT_EQ(box.text(), "b");
    ASSERT_TRUE(engine.ExecuteStatement("If 1=1 Then box.Text = \"a\" : box.Text = box.Text & \"c\""));
    EXPECT_EQ(box.text(), "ac");
    ASSERT_TRUE(engine.ExecuteStatement("If 1=2 Then\n box.Text = 1\nElseIf 2=2 Then\n box.Text = 2\nElse\n box.Text = 3\nEnd If"));
    EXPECT_EQ(box.text(), "2");
    ASSERT_TRUE(engine.ExecuteStatement("box.Text = 1 + _\n 2 ' a comment"));
    EXPECT_EQ(box.text(), "3");
}

TEST_F(ScriptEngineTest, StatementsItCannotReadOrRunAreErrorsNamingWhat)
{
    const struct {
        const char* statement;
        const char* says;
    } cases[] = {
        {"if = then\r\n  Else \r\nEnd If", "“=”"},             // a rule row of operators only
        {"if 1= then\r\nEnd If", "“then”"},
        {"if 1=1 then\r\n box.Text = 1", "End If"},
        {"if 1=1\r\nEnd If", "Then"},
        {"box.Text = 1E", "1E"},
        {"box.Text = 12abc", "12abc"},
        {"box.Text = 1 @ 2", "“@”"},
        {"box.Text = \"open", "引号"},
        {"box.Text = 1/0", "除数为零"},
        {"box.Text = \"a\" - 1", "“a”"},
        {"nobody.Text = 1", "“nobody”"},
        {"box.Colour = 1", "“Colour”"},
        {"box = 1", "“box”"},
        {"box.Text = 1E999", "1E999"},
        {"box.Text = 1 1", "“1”"},
    };
    for (const auto& c : cases) {
        const QString error = failure(QString::fromUtf8(c.statement));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << c.statement << " -> " << error.toStdString();
    }
}

TEST_F(ScriptEngineTest, NonFiniteOperandsOfTheLogicalOperatorsAreErrorsOfTheRule)
{
    for (const char* statement : {"box.Text = Not (1E+308*10-1E+308*10)", "box.Text = Not (1E+308*10)",
                                  "box.Text = 1 And -(1E+308*10)", "box.Text = (1E+308*10-1E+308*10) Or 1"})
        EXPECT_TRUE(failure(statement).contains("溢出")) << statement;
    EXPECT_TRUE(failure("box.Text = Not 3E9").contains("溢出"));
    EXPECT_EQ(value("Not 0"), "-1");
}

TEST_F(ScriptEngineTest, DeepNestingIsAnErrorNotACrash)
{
    // A template cell of thousands of "(" once overflowed the parser's stack.
    const QString parens = QString(8000, '(');
    const QString cases[] = {
        "if " + parens + "1=1 then\r\nEnd If",
        "box.Text = " + QString(8000, '-') + "1",
        "box.Text = " + QString("Not ").repeated(8000) + "1",
        "box.Text = 1" + QString("+1").repeated(20000),
        QString("If 1=1 Then ").repeated(8000) + "box.Text = 1",
    };
    for (const QString& c : cases)
        EXPECT_TRUE(failure(c).contains("过")) << c.left(30).toStdString();
    EXPECT_EQ(value(QString(150, '(') + "2" + QString(150, ')') + QString("+1").repeated(300)), "302");
}

TEST_F(ScriptEngineTest, AStatementThatDoesNotParseRunsNothing)
{
    box.setText("before");
    failure("box.Text = \"after\"\nbox.Text = ");
    EXPECT_EQ(box.text(), "before");
}

} // namespace

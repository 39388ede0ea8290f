// Amounts as accountants write them, labels and headings as the matching compares them.
#include "import/AmountText.h"
#include "import/ColumnHeadings.h"
#include "import/LabelNormalizer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orlimet;

namespace {

// The value is compared only for rows of kind Number; in the other rows it is a filler 0.
struct AmountCase {
    const char* text;
    AmountReading::Kind kind;
    double value;
};

constexpr auto Num = AmountReading::Kind::Number;
// In the table, Nothing stands for empty, blank or dash-only text, and Bad for text that has
// content but is no amount.
constexpr auto Nothing = AmountReading::Kind::Nothing;
constexpr auto Bad = AmountReading::Kind::Unreadable;

} // namespace

// Parentheses negate and grouping commas drop out, so "(1,234.50)" becomes -1234.5. "(-5)" is
// refused for its second sign, and "1,23,4" because its groups are not three digits long.
TEST(AmountText, ReadsWhatAccountantsWriteAndGuessesNothingElse)
{
    const AmountCase cases[] = {
        {"1234.5", Num, 1234.5},
        {"1,234.50", Num, 1234.5},
        {"1,234,567", Num, 1234567},
        {"  1,000  ", Num, 1000},
        {"(1,234.50)", Num, -1234.5},
        {"（1,234.50）", Num, -1234.5},     // full-width parentheses
        {"(20)", Num, -20},
        {"-1234.5", Num, -1234.5},
        {"1234.5-", Num, -1234.5},          // trailing minus
        {"−88", Num, -88},                  // minus sign U+2212
        {"－88", Num, -88},                 // full-width hyphen-minus
        {"+5", Num, 5},
        {"２，０００．００", Num, 2000},     // full-width digits and separators
        {"¥1,234.00", Num, 1234},
        {"￥-5", Num, -5},
        {".5", Num, 0.5},
        {"0", Num, 0},
        {"-0", Num, 0},
        {"", Nothing, 0},
        {"   ", Nothing, 0},
        {"-", Nothing, 0},
        {"—", Nothing, 0},
        {"——", Nothing, 0},
        {"--", Nothing, 0},
        {"N/A", Bad, 0},
        {"无", Bad, 0},
        {"2009-03-31", Bad, 0},
        {"1,23,4", Bad, 0},                 // no thousands grouping
        {"1234,50", Bad, 0},                // a decimal comma is not guessed
        {"12.3.4", Bad, 0},
        {"10%", Bad, 0},
        {"1.5E3", Bad, 0},
        {"(-5)", Bad, 0},                   // two signs
        {"(5", Bad, 0},
        {"1 234", Num, 1234},               // blanks are dropped as everywhere
        {"#VALUE!", Bad, 0},
    };
    for (const AmountCase& c : cases) {
        // The table holds full-width digits and signs, so the bytes must be decoded as UTF-8; read
        // as Latin-1, each such character would fall apart into several.
        const AmountReading r = readAmountText(QString::fromUtf8(c.text));
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the streamed
        // text tells which row failed.
        EXPECT_EQ(int(r.kind), int(c.kind)) << c.text;
        if (c.kind == Num) {
            EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
            // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the sign is checked apart: "-0" has
            // to come back as plain zero.
            EXPECT_FALSE(std::signbit(r.value) && r.value == 0) << c.text;
        }
    }
}

// The loop normalises both sides of a pair, so it demands that two spellings meet, not what their
// common form looks like. Exact results are pinned by the comparisons after it.
TEST(LabelNormalizer, NumberingPrefixesBlanksAndWidthsDoNotCount)
{
    const std::pair<const char*, const char*> same[] = {
        {"一、营业收入", "营业收入"},
        {"（一）流动资产：", "流动资产"},
        {"(1)存货", "存货"},
        {"1.存货", "存货"},
        {"１．存货", "存货"},
        {"3、存货", "存货"},
        {"①存货", "存货"},
        {"其中：对联营企业和合营企业的投资收益", "对联营企业和合营企业的投资收益"},
        {"加:营业外收入", "营业外收入"},
        {"减：所得税费用", "所得税费用"},
        {"货 币 资 金", "货币资金"},
        {"应收账款\u3000", "应收账款"},
        {"实收资本(或股本)", "实收资本（或股本）"},
        {"ＡＢＣ公司债券", "abc公司债券"},
        {"一年内到期的非流动资产", "一年内到期的非流动资产"},
    };
    for (const auto& [a, b] : same)
        EXPECT_EQ(normalizeLabel(QString::fromUtf8(a)), normalizeLabel(QString::fromUtf8(b))) << a;
    // Numbering is only numbering with its mark: the item itself keeps its numeral.
    EXPECT_EQ(normalizeLabel(QStringLiteral("一年内到期的非流动负债")), QStringLiteral("一年内到期的非流动负债"));
    // Guards against normalising too much: two different items that begin alike must stay apart.
    EXPECT_NE(normalizeLabel(QStringLiteral("营业利润")), normalizeLabel(QStringLiteral("营业收入")));
    // Remarks in parentheses drop out only in the loose form.
    EXPECT_NE(normalizeLabel(QStringLiteral("二、营业利润（亏损以“－”号填列）")), QStringLiteral("营业利润"));
    // Both the numbering "二、" and the whole remark go, while the strict form of the same text just
    // above is still different from the bare item.
    EXPECT_EQ(looseLabel(QStringLiteral("二、营业利润（亏损以“－”号填列）")), QStringLiteral("营业利润"));
}

TEST(ColumnHeadings, SynonymsShareAKindAndOtherTextsHaveNone)
{
    // "期末 余额（元）" is Closing in spite of its blank and unit, but "期末从业人员（人）" has no kind: beginning
    // with 期末 is not enough.
    const std::pair<const char*, AmountKind> cases[] = {
        {"期末余额", AmountKind::Closing}, {"期末数", AmountKind::Closing}, {"期末 余额（元）", AmountKind::Closing},
        {"年初余额", AmountKind::Opening}, {"年初数", AmountKind::Opening}, {"上年年末余额", AmountKind::Opening},
        {"本期金额", AmountKind::Current}, {"本年累计数", AmountKind::Current}, {"本期数", AmountKind::Current},
        {"本年累计", AmountKind::Current}, {"上期金额", AmountKind::Previous}, {"上年同期数", AmountKind::Previous},
        {"上年同期", AmountKind::Previous}, {"本月数", AmountKind::Month}, {"项目", AmountKind::None},
        {"资产", AmountKind::None}, {"行次", AmountKind::None}, {"期末从业人员（人）", AmountKind::None},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(int(amountKindOf(QString::fromUtf8(text))), int(kind)) << text;
    // "行次" has no amount kind in the table above; this separate check recognises it, with or
    // without the blank inside.
    EXPECT_TRUE(isLineNumberHeading(QStringLiteral("行 次")));
    EXPECT_FALSE(isLineNumberHeading(QStringLiteral("项目")));
}

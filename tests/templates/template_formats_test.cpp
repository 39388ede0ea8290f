// The statement formats in force, line for line as published: 会企01/02表 of the
// general format (2019, with the 数据资源 lines of 2024) and 会小企01/02/03表 of the
// small-enterprise standards. Each sheet's 行次 and captions, block by block in
// row order, against the published forms' lists.
#include "TemplateCells.h"

#include "workbook/Workbook.h"
#include "workbook/xlsx/XlsxReader.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orlimet;
using namespace orlimet::templatetest;

namespace {

struct FormLine {
    int line;
    const char* caption;
};

struct PublishedForm {
    const char* file;
    const char* sheet;
    std::vector<FormLine> lines;
};

const std::vector<PublishedForm>& publishedForms()
{
    static const std::vector<PublishedForm> forms = {
// 会企01表（2019）
{"report2019_3.xlsx", "资产负债表", {
         {1, "货币资金"},
         {2, "交易性金融资产"},
         {3, "衍生金融资产"},
         {4, "应收票据"},
         {5, "应收账款"},
         {6, "应收款项融资"},
         {7, "预付款项"},
         {8, "其他应收款"},
         {9, "存货"},
         {10, "其中：数据资源"},
         {11, "合同资产"},
         {12, "持有待售资产"},
         {13, "一年内到期的非流动资产"},
         {14, "其他流动资产"},
         {15, "流动资产合计"},
         {16, "债权投资"},
         {17, "其他债权投资"},
         {18, "长期应收款"},
         {19, "长期股权投资"},
         {20, "其他权益工具投资"},
         {21, "其他非流动金融资产"},
         {22, "投资性房地产"},
         {23, "固定资产"},
         {24, "在建工程"},
         {25, "生产性生物资产"},
         {26, "油气资产"},
         {27, "使用权资产"},
         {28, "无形资产"},
         {29, "其中：数据资源"},
         {30, "开发支出"},
         {31, "其中：数据资源"},
         {32, "商誉"},
         {33, "长期待摊费用"},
         {34, "递延所得税资产"},
         {35, "其他非流动资产"},
         {36, "非流动资产合计"},
         {37, "资产总计"},
         {38, "短期借款"},
         {39, "交易性金融负债"},
         {40, "衍生金融负债"},
         {41, "应付票据"},
         {42, "应付账款"},
         {43, "预收款项"},
         {44, "合同负债"},
         {45, "应付职工薪酬"},
         {46, "应交税费"},
         {47, "其他应付款"},
         {48, "持有待售负债"},
         {49, "一年内到期的非流动负债"},
         {50, "其他流动负债"},
         {51, "流动负债合计"},
         {52, "长期借款"},
         {53, "应付债券"},
         {54, "其中：优先股"},
         {55, "永续债"},
         {56, "租赁负债"},
         {57, "长期应付款"},
         {58, "预计负债"},
         {59, "递延收益"},
         {60, "递延所得税负债"},
         {61, "其他非流动负债"},
         {62, "非流动负债合计"},
         {63, "负债合计"},
         {64, "实收资本（或股本）"},
         {65, "其他权益工具"},
         {66, "其中：优先股"},
         {67, "永续债"},
         {68, "资本公积"},
         {69, "减：库存股"},
         {70, "其他综合收益"},
         {71, "专项储备"},
         {72, "盈余公积"},
         {73, "未分配利润"},
         {74, "所有者权益（或股东权益）合计"},
         {75, "负债和所有者权益（或股东权益）总计"}}},
// 会企02表（2019）
{"report2019_3.xlsx", "利润表", {
         {1, "一、营业收入"},
         {2, "减：营业成本"},
         {3, "税金及附加"},
         {4, "销售费用"},
         {5, "管理费用"},
         {6, "研发费用"},
         {7, "财务费用"},
         {8, "其中：利息费用"},
         {9, "利息收入"},
         {10, "加：其他收益"},
         {11, "投资收益（损失以“－”号填列）"},
         {12, "其中：对联营企业和合营企业的投资收益"},
         {13, "以摊余成本计量的金融资产终止确认收益（损失以“－”号填列）"},
         {14, "净敞口套期收益（损失以“－”号填列）"},
         {15, "公允价值变动收益（损失以“－”号填列）"},
         {16, "信用减值损失（损失以“－”号填列）"},
         {17, "资产减值损失（损失以“－”号填列）"},
         {18, "资产处置收益（损失以“－”号填列）"},
         {19, "二、营业利润（亏损以“－”号填列）"},
         {20, "加：营业外收入"},
         {21, "减：营业外支出"},
         {22, "三、利润总额（亏损总额以“－”号填列）"},
         {23, "减：所得税费用"},
         {24, "四、净利润（净亏损以“－”号填列）"},
         {25, "（一）持续经营净利润（净亏损以“－”号填列）"},
         {26, "（二）终止经营净利润（净亏损以“－”号填列）"},
         {27, "五、其他综合收益的税后净额"},
         {28, "（一）不能重分类进损益的其他综合收益"},
         {29, "1.重新计量设定受益计划变动额"},
         {30, "2.权益法下不能转损益的其他综合收益"},
         {31, "3.其他权益工具投资公允价值变动"},
         {32, "4.企业自身信用风险公允价值变动"},
         {33, "（二）将重分类进损益的其他综合收益"},
         {34, "1.权益法下可转损益的其他综合收益"},
         {35, "2.其他债权投资公允价值变动"},
         {36, "3.金融资产重分类计入其他综合收益的金额"},
         {37, "4.其他债权投资信用减值准备"},
         {38, "5.现金流量套期储备"},
         {39, "6.外币财务报表折算差额"},
         {40, "六、综合收益总额"},
         {41, "（一）基本每股收益"},
         {42, "（二）稀释每股收益"}}},
// 会小企01表
{"report2013_3.xlsx", "资产负债表", {
         {1, "货币资金"},
         {2, "短期投资"},
         {3, "应收票据"},
         {4, "应收账款"},
         {5, "预付账款"},
         {6, "应收股利"},
         {7, "应收利息"},
         {8, "其他应收款"},
         {9, "存货"},
         {10, "其中：原材料"},
         {11, "在产品"},
         {12, "库存商品"},
         {13, "周转材料"},
         {14, "其他流动资产"},
         {15, "流动资产合计"},
         {16, "长期债券投资"},
         {17, "长期股权投资"},
         {18, "固定资产原价"},
         {19, "减：累计折旧"},
         {20, "固定资产账面价值"},
         {21, "在建工程"},
         {22, "工程物资"},
         {23, "固定资产清理"},
         {24, "生产性生物资产"},
         {25, "无形资产"},
         {26, "开发支出"},
         {27, "长期待摊费用"},
         {28, "其他非流动资产"},
         {29, "非流动资产合计"},
         {30, "资产总计"},
         {31, "短期借款"},
         {32, "应付票据"},
         {33, "应付账款"},
         {34, "预收账款"},
         {35, "应付职工薪酬"},
         {36, "应交税费"},
         {37, "应付利息"},
         {38, "应付利润"},
         {39, "其他应付款"},
         {40, "其他流动负债"},
         {41, "流动负债合计"},
         {42, "长期借款"},
         {43, "长期应付款"},
         {44, "递延收益"},
         {45, "其他非流动负债"},
         {46, "非流动负债合计"},
         {47, "负债合计"},
         {48, "实收资本（或股本）"},
         {49, "资本公积"},
         {50, "盈余公积"},
         {51, "未分配利润"},
         {52, "所有者权益（或股东权益）合计"},
         {53, "负债和所有者权益（或股东权益）总计"}}},
// 会小企02表
{"report2013_3.xlsx", "利润表", {
         {1, "一、营业收入"},
         {2, "减：营业成本"},
         {3, "税金及附加"},
         {4, "其中：消费税"},
         {5, "营业税"},
         {6, "城市维护建设税"},
         {7, "资源税"},
         {8, "土地增值税"},
         {9, "城镇土地使用税、房产税、车船税、印花税"},
         {10, "教育费附加、矿产资源补偿费、排污费"},
         {11, "销售费用"},
         {12, "其中：商品维修费"},
         {13, "广告费和业务宣传费"},
         {14, "管理费用"},
         {15, "其中：开办费"},
         {16, "业务招待费"},
         {17, "研究费用"},
         {18, "财务费用"},
         {19, "其中：利息费用（收入以“－”号填列）"},
         {20, "加：投资收益（损失以“－”号填列）"},
         {21, "二、营业利润（亏损以“－”号填列）"},
         {22, "加：营业外收入"},
         {23, "其中：政府补助"},
         {24, "减：营业外支出"},
         {25, "其中：坏账损失"},
         {26, "无法收回的长期债券投资损失"},
         {27, "无法收回的长期股权投资损失"},
         {28, "自然灾害等不可抗力因素造成的损失"},
         {29, "税收滞纳金"},
         {30, "三、利润总额（亏损总额以“－”号填列）"},
         {31, "减：所得税费用"},
         {32, "四、净利润（净亏损以“－”号填列）"}}},
// 会小企03表
{"report2013_3.xlsx", "现金流量表", {
         {1, "销售产成品、商品、提供劳务收到的现金"},
         {2, "收到其他与经营活动有关的现金"},
         {3, "购买原材料、商品、接受劳务支付的现金"},
         {4, "支付的职工薪酬"},
         {5, "支付的税费"},
         {6, "支付其他与经营活动有关的现金"},
         {7, "经营活动产生的现金流量净额"},
         {8, "收回短期投资、长期债券投资和长期股权投资收到的现金"},
         {9, "取得投资收益收到的现金"},
         {10, "处置固定资产、无形资产和其他非流动资产收回的现金净额"},
         {11, "短期投资、长期债券投资和长期股权投资支付的现金"},
         {12, "购建固定资产、无形资产和其他非流动资产支付的现金"},
         {13, "投资活动产生的现金流量净额"},
         {14, "取得借款收到的现金"},
         {15, "吸收投资者投资收到的现金"},
         {16, "偿还借款本金支付的现金"},
         {17, "偿还借款利息支付的现金"},
         {18, "分配利润支付的现金"},
         {19, "筹资活动产生的现金流量净额"},
         {20, "四、现金净增加额"},
         {21, "加：期初现金余额"},
         {22, "五、期末现金余额"}}},
    };
    return forms;
}

// (行次, caption) of the sheet: the left block top to bottom, then the right block.
std::vector<std::pair<int, QString>> sheetLines(const Workbook& wb, int sheet)
{
    std::vector<std::pair<int, QString>> out;
    for (int lineColumn : {2, 6})
        for (int row = 4; row < 200; ++row) {
            const Cell* n = wb.sheet(sheet).cell(row, lineColumn);
            const Cell* caption = wb.sheet(sheet).cell(row, lineColumn - 1);
            if (n && n->value.isNumber() && caption && caption->value.isText())
                out.emplace_back(int(n->value.asNumber()), QString(caption->value.asText()).remove(QChar(0x3000)).trimmed());
        }
    return out;
}

TEST(PublishedForms, EverySheetHoldsTheFormsLinesInOrder)
{
    for (const PublishedForm& form : publishedForms()) {
        SCOPED_TRACE(std::string(form.file) + " " + form.sheet);
        Workbook wb;
        QString error;
        ASSERT_TRUE(readXlsx(QStringLiteral(ORLIMET_TEMPLATE_DIR "/") + form.file, wb, &error)) << error.toStdString();
        const int sheet = wb.findSheet(QString::fromUtf8(form.sheet));
        ASSERT_GT(sheet, 0);
        const auto found = sheetLines(wb, sheet);
        ASSERT_EQ(found.size(), form.lines.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].first, form.lines[i].line) << i;
            EXPECT_EQ(found[i].second, QString::fromUtf8(form.lines[i].caption)) << found[i].first;
        }
    }
}

// Every industry's book of a version carries the same statements.
TEST(PublishedForms, EachIndustryOfAVersionHasTheSameStatements)
{
    for (const char* version : {"2019", "2013"})
        for (const char* sheetName : {"资产负债表", "利润表", "现金流量表"}) {
            std::vector<std::pair<int, QString>> first;
            for (const char* industry : {"1", "2", "3"}) {
                Workbook wb;
                QString error;
                const QString file = QStringLiteral(ORLIMET_TEMPLATE_DIR "/report%1_%2.xlsx").arg(version, industry);
                ASSERT_TRUE(readXlsx(file, wb, &error)) << error.toStdString();
                const auto lines = sheetLines(wb, wb.findSheet(QString::fromUtf8(sheetName)));
                EXPECT_FALSE(lines.empty()) << file.toStdString();
                if (first.empty())
                    first = lines;
                EXPECT_EQ(lines, first) << file.toStdString() << " " << sheetName;
            }
        }
}

} // namespace

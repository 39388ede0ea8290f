#pragma once
// The key figures the delivered templates define (by line, in their keys files), in the
// order the analysis shows them, with the labels their lines may carry in a version's
// form and the column headings they may be read under. Plain C++ so the template
// generator can check the sources against the same lists.
#include <array>
#include <string>

namespace orlimet::analysis {

enum class FigureKind { Flow, Balance }; // cumulative for the year / closing balance

struct KeyFigureName {
    const char* name;
    FigureKind kind;
    // False for a figure only some versions' forms have a line for (the 2005 form's
    // 固定资产原价, for one); the analysis shows "—" with the reason elsewhere.
    bool everyVersion;
    // The labels the figure's line may carry in a form, '|' between them, compared
    // after the form's numbering, "加：/减：/其中：" and a closing "（…）" note are taken
    // off (see bareLineLabel). A new version with another wording adds it here.
    const char* labels;
};

inline constexpr std::array<KeyFigureName, 23> kKeyFigureNames = {{
    {"营业收入", FigureKind::Flow, true, "营业收入|主营业务收入"},
    {"营业成本", FigureKind::Flow, true, "营业成本|主营业务成本"},
    {"税金及附加", FigureKind::Flow, true, "税金及附加|营业税金及附加|主营业务税金及附加"},
    {"销售费用", FigureKind::Flow, true, "销售费用|营业费用"},
    {"管理费用", FigureKind::Flow, true, "管理费用"},
    {"财务费用", FigureKind::Flow, true, "财务费用"},
    {"营业利润", FigureKind::Flow, true, "营业利润"},
    {"利润总额", FigureKind::Flow, true, "利润总额"},
    {"所得税费用", FigureKind::Flow, true, "所得税费用|所得税"},
    {"净利润", FigureKind::Flow, true, "净利润"},
    {"经营活动产生的现金流量净额", FigureKind::Flow, true, "经营活动产生的现金流量净额"},
    {"固定资产折旧", FigureKind::Flow, false, "固定资产折旧"},
    {"货币资金", FigureKind::Balance, true, "货币资金"},
    {"应收账款", FigureKind::Balance, true, "应收账款"},
    {"存货", FigureKind::Balance, true, "存货"},
    {"流动资产合计", FigureKind::Balance, true, "流动资产合计"},
    {"固定资产原价", FigureKind::Balance, false, "固定资产原价"},
    {"固定资产", FigureKind::Balance, true, "固定资产|固定资产净额|固定资产账面价值"},
    {"资产总计", FigureKind::Balance, true, "资产总计"},
    {"应付账款", FigureKind::Balance, true, "应付账款"},
    {"流动负债合计", FigureKind::Balance, true, "流动负债合计"},
    {"负债合计", FigureKind::Balance, true, "负债合计"},
    {"所有者权益合计", FigureKind::Balance, true,
     "所有者权益合计|所有者权益（或股东权益）合计|股东权益合计"},
}};

// The headings of the column a figure is read from: a flow's cumulative amount (never
// 本月数 or 上期金额), a balance's closing and opening amounts (never swapped).
inline constexpr const char* kFlowHeadings = "本期金额|本年累计数|本年累计金额|金额";
inline constexpr const char* kClosingHeadings = "期末余额|期末数";
inline constexpr const char* kOpeningHeadings = "年初余额|年初数|上年年末余额";

// A form's line label without its numbering ("一、", "1．"), its "加：", "减：" or "其中："
// and a closing note in full-width brackets: "二、营业利润（亏损以“－”号填列）" ->
// "营业利润", "减：所得税" -> "所得税". UTF-8 in and out.
inline std::string bareLineLabel(std::string label)
{
    static const char* const numerals[] = {"一、", "二、", "三、", "四、", "五、", "六、", "七、", "八、", "九、", "十、"};
    for (const char* n : numerals) {
        const std::string p(n);
        if (label.compare(0, p.size(), p) == 0) {
            label.erase(0, p.size());
            break;
        }
    }
    // "1．" with a full-width full stop.
    const std::string dot = "．";
    if (!label.empty() && label[0] >= '0' && label[0] <= '9') {
        const std::size_t at = label.find(dot);
        if (at != std::string::npos && label.find_first_not_of("0123456789") == at)
            label.erase(0, at + dot.size());
    }
    for (const char* prefix : {"加：", "减：", "其中："}) {
        const std::string p(prefix);
        if (label.compare(0, p.size(), p) == 0) {
            label.erase(0, p.size());
            break;
        }
    }
    const std::string open = "（", close = "）";
    if (label.size() > close.size() && label.compare(label.size() - close.size(), close.size(), close) == 0) {
        const std::size_t at = label.rfind(open);
        // Only a note after the name: "所有者权益（或股东权益）合计" keeps its brackets.
        if (at != std::string::npos && at > 0)
            label.erase(at);
    }
    return label;
}

// Whether text is one of the '|'-separated choices.
inline bool isOneOf(const std::string& text, const char* choices)
{
    const std::string all = std::string("|") + choices + "|";
    return all.find("|" + text + "|") != std::string::npos;
}

} // namespace orlimet::analysis

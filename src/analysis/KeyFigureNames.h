#pragma once
// The key figures every delivered template defines (by line, in its keys file), in the
// order the analysis shows them. Plain C++ so the template generator can check the
// sources against the same list.
#include <array>

namespace orlimet::analysis {

enum class FigureKind { Flow, Balance }; // cumulative for the year / closing balance

struct KeyFigureName {
    const char* name;
    FigureKind kind;
};

inline constexpr std::array<KeyFigureName, 20> kKeyFigureNames = {{
    {"营业收入", FigureKind::Flow},
    {"营业成本", FigureKind::Flow},
    {"税金及附加", FigureKind::Flow},
    {"销售费用", FigureKind::Flow},
    {"管理费用", FigureKind::Flow},
    {"财务费用", FigureKind::Flow},
    {"营业利润", FigureKind::Flow},
    {"利润总额", FigureKind::Flow},
    {"所得税费用", FigureKind::Flow},
    {"净利润", FigureKind::Flow},
    {"经营活动产生的现金流量净额", FigureKind::Flow},
    {"货币资金", FigureKind::Balance},
    {"应收账款", FigureKind::Balance},
    {"存货", FigureKind::Balance},
    {"流动资产合计", FigureKind::Balance},
    {"固定资产", FigureKind::Balance},
    {"资产总计", FigureKind::Balance},
    {"流动负债合计", FigureKind::Balance},
    {"负债合计", FigureKind::Balance},
    {"所有者权益合计", FigureKind::Balance},
}};

} // namespace orlimet::analysis

#pragma once
// What the report entry window tells the user: its messages, questions and status
// texts, one function each, for the window, its logic and the tests alike.
#include <QString>

namespace orlimet::EntryTexts {

inline QString noTaxpayer() { return QStringLiteral("请先导入纳税人信息！"); }
inline QString noVersion() { return QStringLiteral("请先选择报表版本！"); }
inline QString noPeriod() { return QStringLiteral("报表所属期不可为空！"); }
inline QString badYear() { return QStringLiteral("报表所属年度必须是四位数字的年份，如2009！"); }
inline QString badPeriod() { return QStringLiteral("报表所属期只能是1-3、1-6、1-9或1-12！"); }

// The basic-information checks of a save, in their order.
inline QString productMissing() { return QStringLiteral("主营产品必须选择"); }
inline QString statusMissing() { return QStringLiteral("营业状态必须填写"); }
inline QString collectorMissing() { return QStringLiteral("征收机构必须填写"); }
inline QString blueCellsMissing() { return QStringLiteral("基本信息表中蓝色部分必须填写"); }

inline QString versionChangeRefused() { return QStringLiteral("不能保存！因为本季度的已经录入，不可更改版本！"); }
inline QString noInputRanges() { return QStringLiteral("此报表没有输入项范围信息，无法保存"); }
inline QString saved() { return QStringLiteral("保存成功！"); }
// The engine's description follows.
inline QString saveFailed() { return QStringLiteral("保存失败，本次没有保存任何数据："); }
// The period was saved (or deleted) by another copy of the program since this window showed it.
inline QString changedElsewhere(const QString& by, const QString& at)
{
    const QString who = by.isEmpty() ? QStringLiteral("另一个程序窗口") : by;
    return QStringLiteral("此期报表在本窗口打开之后已被修改（%1，%2），本窗口显示的不是最新的数据。\n\n"
                          "“是”：重新载入已保存的数据，本窗口的修改不保存；\n"
                          "“否”：用本窗口的数据覆盖已保存的数据；\n"
                          "“取消”：暂不保存。")
        .arg(who, at);
}
inline QString unsavedEditsQuestion() { return QStringLiteral("当前报表有未保存的修改，是否保存？"); }

inline QString noData() { return QStringLiteral("数据不存在！"); }
inline QString noTemplateFile() { return QStringLiteral("报表不存在！"); }
inline QString storedVersionMissing()
{
    return QStringLiteral("此期报表的版本没有适用于本纳税人行业的模板，无法显示！");
}

inline QString crossYear() { return QStringLiteral("经营信息表不能跨年加载！"); }
inline QString previousLoaded() { return QStringLiteral("上期数据加载完毕！"); }
// Nothing stored for any source period: which periods were looked for ("2025年1-12月",
// several joined by "、").
inline QString previousNothingStored(const QString& periods)
{
    return QStringLiteral("%1没有已保存的报表数据（本报表版本），没有加载任何上期数据。").arg(periods);
}

// Status texts: unsaved edits, typing into a locked cell refused, text in an amount cell.
inline QString unsavedMark() { return QStringLiteral("未保存"); }
inline QString protectedCell() { return QStringLiteral("该单元格受保护，不能修改"); }
inline QString numberExpected() { return QStringLiteral("该单元格应填数值"); }

} // namespace orlimet::EntryTexts

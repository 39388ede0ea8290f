#pragma once
// What the verification tells the user, one function each, for the window, the
// service, the export and the tests alike.
#include <QString>

namespace orlimet::ValidationTexts {

// What the forced box reads when every forced rule passed.
inline QString allPassed() { return QStringLiteral("所有数据已经通过校验！可导出"); }
inline QString nonNumeric()
{
    return QStringLiteral("数据不合法,请检查是否输入了不是数值的内容（比如：汉字，字符等）");
}
inline QString choosePeriod() { return QStringLiteral("请选择所属期！"); }
inline QString forcedPassed() { return QStringLiteral("强制性验证通过！"); }
inline QString verified() { return QStringLiteral("数据验证通过！"); }
inline QString inputWrong() { return QStringLiteral("数据输入有误！请查看校验信息"); }
// A stored text where a number belongs, in the forced box: " CODE 资产负债表中 9行C列（货币资金，
// 行次1，期末余额）的内容“abc”不是数值，数据输入有误！". The cell part is what a double-click finds.
inline QString nonNumericCell(const QString& code, const QString& sheet, const QString& row, const QString& column,
                              const QString& caption, const QString& text)
{
    return QStringLiteral(" %1 %2中 %3行%4列%5的内容“%6”不是数值，数据输入有误！")
        .arg(code, sheet, row, column,
             caption.isEmpty() ? QString() : QStringLiteral("（") + caption + QStringLiteral("）"), text);
}
inline QString messagesExported() { return QStringLiteral("成功导出校验信息"); }

} // namespace orlimet::ValidationTexts

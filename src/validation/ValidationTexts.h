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
inline QString messagesExported() { return QStringLiteral("成功导出校验信息"); }

} // namespace orlimet::ValidationTexts

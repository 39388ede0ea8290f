#pragma once
// Entering a taxpayer without its window: the version labels offered for an industry
// (versionLabelsForIndustry, a lookup) and the save with its checks, in order, and its messages.
#include "data/Lookups.h"

#include <QString>
#include <QStringList>

namespace orlimet {

class Session;
class UiServices;

namespace TaxpayerTexts {
inline QString codeLength() { return QStringLiteral("纳税人编码长度要求在12位到20位之间"); }
inline QString incomplete() { return QStringLiteral("请输入完整信息"); }
inline QString codeCharacters() { return QStringLiteral("纳税人编码只能由数字和英文字母组成"); }
inline QString noTemplate() { return QStringLiteral("此版本报表信息不存在！"); }
inline QString alreadyEntered() { return QStringLiteral("此纳税人信息已经导入！"); }
inline QString saved() { return QStringLiteral("录入成功！"); }
} // namespace TaxpayerTexts


// Removes every carriage-return/line-feed pair; a lone CR or LF stays.
QString withoutLineBreakPairs(const QString& text);

enum class TaxpayerSaveResult { Refused, Failed, Saved };
// Saves a taxpayer of the industry for session.currentUser: one t_nsrxx row and one
// t_baobiao_version row, together or not at all. Tells the user the outcome.
TaxpayerSaveResult saveTaxpayer(Session& session, UiServices& ui, const QString& codeText, const QString& name,
                                const QString& versionLabel, const QString& industryCode);

} // namespace orlimet

#pragma once
// Setting the industry and report version of the taxpayer shown in the report entry
// window, without the window: the assignment rows, the industry, and their messages.
#include <QString>

#include <functional>

namespace orlimet {

class Session;
class UiServices;

namespace VersionTexts {
inline QString mustChoose() { return QStringLiteral("报表版本和行业必须选择"); }
inline QString noTemplate() { return QStringLiteral("此版本报表信息不存在！"); }
inline QString replaceQuestion() { return QStringLiteral("报表版本已被设置！是否更新"); }
inline QString saved() { return QStringLiteral("保存成功！"); }
inline QString hint()
{
    return QStringLiteral("提示：企业采用2006年公布的财务会计准则核算的，适用新版(2007年版),否则适用旧版(2005年版)");
}
// Which enterprises each version fits, below the hint.
inline QString versionsFit()
{
    return QStringLiteral("2019年版：执行《企业会计准则》的企业（2021年起均适用）；"
                          "小企业会计准则：执行《小企业会计准则》的小企业；"
                          "2007年版、2005年版：以前年度按原格式报送的报表。");
}
} // namespace VersionTexts

// What the taxpayer has now, as the version window's two lists name it: the industry
// stored with the taxpayer (else that of its template) and the label of its assigned
// version. Empty texts for what is not there. Throws DataError.
struct VersionChoice {
    QString industryName;
    QString versionLabel;
};
VersionChoice currentVersionChoice(Session& session, const QString& taxpayerCode);

// Stores the taxpayer's assignment to the template of the version label and industry,
// asking before it replaces an existing one. The old rows go and the new row comes in
// one transaction. Throws DataError.
void assignReportVersion(Session& session, UiServices& ui, const QString& versionLabel,
                         const QString& taxpayerCode, const QString& industryCode);

// The save button: false when an industry or version is missing (message shown, nothing
// stored) or when mayGoOn (asked once the choice is complete) says no; otherwise assigns,
// stores the industry, says "保存成功！" and returns true.
bool saveVersionChoice(Session& session, UiServices& ui, const QString& industryName,
                       const QString& versionLabel, const QString& taxpayerCode,
                       const std::function<bool()>& mayGoOn = {});

} // namespace orlimet

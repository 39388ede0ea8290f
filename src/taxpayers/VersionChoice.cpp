#include "VersionChoice.h"

#include "Industry.h"
#include "TaxpayerStore.h"

#include "common/UiServices.h"
#include "data/Lookups.h"
#include "data/Session.h"

namespace orlimet {

void assignReportVersion(Session& session, UiServices& ui, const QString& versionLabel,
                         const QString& taxpayerCode, const QString& industryCode)
{
    const QString templateId = templateIdOfVersion(session, versionIdOfLabel(session, versionLabel), industryCode);
    if (templateId.isEmpty()) {
        ui.message(VersionTexts::noTemplate());
        return;
    }
    TaxpayerStore store(session);
    if (!store.versionAssigned(taxpayerCode)) {
        store.addVersionAssignment(taxpayerCode, templateId);
        return;
    }
    if (ui.question(VersionTexts::replaceQuestion(), UiServices::programTitle(), UiServices::Buttons::OkCancel)
        != UiServices::Answer::Ok)
        return;
    store.replaceVersionAssignment(taxpayerCode, templateId);
}

VersionChoice currentVersionChoice(Session& session, const QString& taxpayerCode)
{
    VersionChoice choice;
    if (taxpayerCode.isEmpty())
        return choice;
    DataConnection& db = session.connection();
    QString industry = db.run(QStringLiteral("SELECT zchy FROM t_nsrxx WHERE nsrbm = ? AND username = ?"),
                              {taxpayerCode, session.currentUser})
                           .firstText(QStringLiteral("zchy"));
    if (const QString templateId = assignedTemplateId(session, taxpayerCode); !templateId.isEmpty()) {
        const QString versionId = db.run(QStringLiteral("SELECT version_id FROM t_baobiao WHERE id = ?"), {templateId})
                                      .firstText(QStringLiteral("version_id"));
        choice.versionLabel = versionLabelOfId(session, versionId);
        if (industry.trimmed().isEmpty())
            industry = db.run(QStringLiteral("SELECT baobiao_zl FROM t_baobiao WHERE id = ?"), {templateId})
                           .firstText(QStringLiteral("baobiao_zl"));
    }
    for (const QString& name : Industry::names())
        if (Industry::codeOf(name) == industry.trimmed())
            choice.industryName = name;
    return choice;
}

bool saveVersionChoice(Session& session, UiServices& ui, const QString& industryName,
                       const QString& versionLabel, const QString& taxpayerCode,
                       const std::function<bool()>& mayGoOn)
{
    if (industryName.isEmpty() || versionLabel.isEmpty()) {
        ui.message(VersionTexts::mustChoose());
        return false;
    }
    if (mayGoOn && !mayGoOn())
        return false;
    assignReportVersion(session, ui, versionLabel, taxpayerCode, Industry::codeOf(industryName));
    TaxpayerStore(session).setIndustry(taxpayerCode, Industry::codeOf(industryName));
    // The taxpayer in hand now has this industry: its templates and rules follow it.
    session.currentIndustryCode = Industry::codeOf(industryName);
    ui.message(VersionTexts::saved());
    return true;
}

} // namespace orlimet

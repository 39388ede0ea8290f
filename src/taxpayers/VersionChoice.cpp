#include "VersionChoice.h"

#include "Industry.h"

#include "common/UiServices.h"
#include "data/Lookups.h"
#include "data/Session.h"
#include "data/StoredReports.h"

namespace orlimet {

void assignReportVersion(Session& session, UiServices& ui, const QString& versionLabel,
                         const QString& taxpayerCode, const QString& industryCode)
{
    const QString templateId = templateIdOfVersion(session, versionIdOfLabel(session, versionLabel), industryCode);
    if (templateId.isEmpty()) {
        ui.message(VersionTexts::noTemplate());
        return;
    }
    StoredReports store(session);
    if (!store.versionAssigned(taxpayerCode)) {
        store.addVersionAssignment(taxpayerCode, templateId);
        return;
    }
    if (ui.question(VersionTexts::replaceQuestion(), UiTexts::programTitle(), UiServices::Buttons::OkCancel)
        != UiServices::Answer::Ok)
        return;
    store.replaceVersionAssignment(taxpayerCode, templateId);
}

VersionChoice currentVersionChoice(Session& session, const QString& taxpayerCode)
{
    VersionChoice choice;
    if (taxpayerCode.isEmpty())
        return choice;
    StoredReports reports(session);
    const std::optional<StoredTaxpayer> taxpayer = reports.taxpayer(taxpayerCode);
    QString industry = taxpayer ? taxpayer->industry : QString();
    if (const QString templateId = reports.assignedTemplateId(taxpayerCode); !templateId.isEmpty()) {
        const std::optional<StoredTemplate> assigned = reports.templateById(templateId);
        choice.versionLabel = versionLabelOfId(session, assigned ? assigned->versionId : QString());
        if (industry.trimmed().isEmpty() && assigned)
            industry = assigned->category;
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
    StoredReports(session).setIndustry(taxpayerCode, Industry::codeOf(industryName));
    ui.message(VersionTexts::saved());
    return true;
}

} // namespace orlimet

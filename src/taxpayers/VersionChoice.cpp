#include "VersionChoice.h"

#include "Industry.h"

#include "common/UiServices.h"
#include "data/Lookups.h"
#include "data/Session.h"

namespace orlimet {

void insertVersionAssignment(Session& session, const QString& templateId, const QString& taxpayerCode)
{
    session.connection()
        .exec(QStringLiteral("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id, qybj) "
                             "VALUES (?, ?, ?, '1')"),
              {session.currentUser, taxpayerCode, templateId.toLongLong()})
        .orThrow();
}

void assignReportVersion(Session& session, UiServices& ui, const QString& versionLabel,
                         const QString& taxpayerCode, const QString& industryCode)
{
    const QString templateId = templateIdOfVersion(session, versionIdOfLabel(session, versionLabel), industryCode);
    if (templateId.isEmpty()) {
        ui.message(VersionTexts::noTemplate());
        return;
    }
    const bool assigned = !session.connection()
                               .exec(QStringLiteral("SELECT nsrbm FROM t_baobiao_version "
                                                    "WHERE nsrbm = ? AND user_name = ? LIMIT 1"),
                                     {taxpayerCode, session.currentUser})
                               .orThrow()
                               .empty();
    if (!assigned) {
        insertVersionAssignment(session, templateId, taxpayerCode);
        return;
    }
    if (ui.question(VersionTexts::replaceQuestion(), UiServices::programTitle(), UiServices::Buttons::OkCancel)
        != UiServices::Answer::Ok)
        return;
    // Without the transaction a failed insert would leave the taxpayer with no version.
    QString error;
    QString failure;
    const bool done = session.connection().transaction(
        [&] {
            try {
                session.connection()
                    .exec(QStringLiteral("DELETE FROM t_baobiao_version WHERE nsrbm = ? AND user_name = ?"),
                          {taxpayerCode, session.currentUser})
                    .orThrow();
                insertVersionAssignment(session, templateId, taxpayerCode);
                return true;
            } catch (const DataError& e) {
                failure = e.message();
                return false;
            }
        },
        &error);
    if (!done)
        throw DataError(failure.isEmpty() ? error : failure);
}

void saveTaxpayerIndustry(Session& session, const QString& industryName, const QString& taxpayerCode)
{
    session.connection()
        .exec(QStringLiteral("UPDATE t_nsrxx SET zchy = ? WHERE rowid = (SELECT rowid FROM t_nsrxx "
                             "WHERE nsrbm = ? AND username = ? LIMIT 1)"),
              {Industry::codeOf(industryName), taxpayerCode, session.currentUser})
        .orThrow();
}

bool saveVersionChoice(Session& session, UiServices& ui, const QString& industryName,
                       const QString& versionLabel, const QString& taxpayerCode)
{
    if (industryName.isEmpty() || versionLabel.isEmpty()) {
        ui.message(VersionTexts::mustChoose());
        return false;
    }
    assignReportVersion(session, ui, versionLabel, taxpayerCode, Industry::codeOf(industryName));
    saveTaxpayerIndustry(session, industryName, taxpayerCode);
    ui.message(VersionTexts::saved());
    return true;
}

} // namespace orlimet

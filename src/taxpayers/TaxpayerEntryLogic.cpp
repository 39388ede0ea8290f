#include "TaxpayerEntryLogic.h"

#include "common/DataErrors.h"
#include "common/UiServices.h"
#include "data/BlankText.h"
#include "data/Lookups.h"
#include "data/Session.h"

#include <algorithm>

namespace orlimet {

QStringList versionLabelsForIndustry(Session& session, const QString& industryCode)
{
    const DbResult r = session.connection()
                           .exec(QStringLiteral("SELECT y.year AS label FROM t_baobiao b "
                                                "JOIN t_year_dm y ON y.version_id = b.version_id "
                                                "WHERE b.baobiao_zl = ?"),
                                 {industryCode})
                           .orThrow();
    QStringList labels;
    for (const QVariantMap& row : r.rows) {
        const QVariant label = row.value(QStringLiteral("label"));
        if (!label.isNull() && !isOnlySpaces(label.toString()))
            labels << label.toString();
    }
    return labels;
}

QString withoutLineBreakPairs(const QString& text)
{
    QString out = text;
    out.remove(QStringLiteral("\r\n"));
    return out;
}

namespace {

bool isLatinLetterOrDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

} // namespace

TaxpayerSaveResult saveTaxpayer(Session& session, UiServices& ui, const QString& codeText, const QString& name,
                                const QString& versionLabel)
{
    // The length counts the text as typed, line breaks included.
    if (codeText.size() < 12 || codeText.size() > 20) {
        ui.message(TaxpayerTexts::codeLength());
        return TaxpayerSaveResult::Refused;
    }
    if (versionLabel.isEmpty() || name.isEmpty() || codeText.isEmpty()) {
        ui.message(TaxpayerTexts::incomplete());
        return TaxpayerSaveResult::Refused;
    }
    const QString code = withoutLineBreakPairs(codeText);
    if (!std::all_of(code.begin(), code.end(), isLatinLetterOrDigit)) {
        ui.message(TaxpayerTexts::codeCharacters());
        return TaxpayerSaveResult::Refused;
    }

    TaxpayerSaveResult result = TaxpayerSaveResult::Failed;
    runCommand(ui, [&] {
        const QString versionId = versionIdOfLabel(session, versionLabel);
        const QString templateId =
            versionId.isEmpty() ? QString() : templateIdOfVersion(session, versionId, session.currentIndustryCode);
        if (templateId.isEmpty()) {
            ui.message(TaxpayerTexts::noTemplate());
            result = TaxpayerSaveResult::Refused;
            return;
        }
        DataConnection& conn = session.connection();
        const DbResult existing =
            conn.exec(QStringLiteral("SELECT 1 AS found FROM t_nsrxx WHERE nsrbm = ? AND username = ? LIMIT 1"),
                      {code, session.currentUser})
                .orThrow();
        if (!existing.empty()) {
            ui.message(TaxpayerTexts::alreadyEntered());
            result = TaxpayerSaveResult::Refused;
            return;
        }
        // A taxpayer without its version row would be unusable: both rows or neither.
        QString error;
        const bool stored = conn.transaction([&] {
            return conn.db()
                       .exec(QStringLiteral("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, ?, ?, ?)"),
                             {code, name, session.currentUser, session.currentIndustryCode})
                       .ok
                && conn.db()
                       .exec(QStringLiteral("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) "
                                            "VALUES (?, ?, ?)"),
                             {session.currentUser, code, templateId.toLongLong()})
                       .ok;
        }, &error);
        if (!stored)
            throw DataError(error);
        ui.message(TaxpayerTexts::saved());
        result = TaxpayerSaveResult::Saved;
    });
    return result;
}

} // namespace orlimet

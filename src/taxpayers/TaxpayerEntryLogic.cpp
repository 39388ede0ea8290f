#include "TaxpayerEntryLogic.h"

#include "data/StoredReports.h"

#include "data/DataErrors.h"
#include "common/UiServices.h"
#include "data/Lookups.h"
#include "data/Session.h"

#include <algorithm>

namespace orlimet {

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
                                const QString& versionLabel, const QString& industryCode)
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
    runCommand(ui.errorReport(), [&] {
        const QString versionId = versionIdOfLabel(session, versionLabel);
        const QString templateId =
            versionId.isEmpty() ? QString() : templateIdOfVersion(session, versionId, industryCode);
        if (templateId.isEmpty()) {
            ui.message(TaxpayerTexts::noTemplate());
            result = TaxpayerSaveResult::Refused;
            return;
        }
        StoredReports store(session);
        if (store.taxpayer(code)) {
            ui.message(TaxpayerTexts::alreadyEntered());
            result = TaxpayerSaveResult::Refused;
            return;
        }
        store.addTaxpayer(code, name, industryCode, templateId);
        ui.message(TaxpayerTexts::saved());
        result = TaxpayerSaveResult::Saved;
    });
    return result;
}

} // namespace orlimet

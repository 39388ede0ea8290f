#include "StoredPeriodVerification.h"

#include "data/Session.h"
#include "workbook/Workbook.h"

namespace orlimet {

StoredPeriodVerification verifyPeriodFigures(Session& session, const QString& taxpayerCode, const QString& year,
                                             const QString& seasonCode, const Workbook& workbook,
                                             VerificationPasses passes)
{
    StoredPeriodVerification out;
    ValidateModel model(session);
    model.nonNumericFound = [&out](const NonNumericValue& v) { out.rejected.push_back(v); };
    script::PlainText forcedBox, advisoryBox;
    script::ScriptEngine forcedEngine, advisoryEngine;
    forcedEngine.AddObject(QStringLiteral("textWrongMes"), &forcedBox);
    advisoryEngine.AddObject(QStringLiteral("textWrongMes"), &advisoryBox);
    out.passed = model.runForcedRules(year, seasonCode, taxpayerCode, forcedBox, forcedEngine, workbook);
    out.forcedText = forcedBox.text();
    if (passes == VerificationPasses::ForcedAndAdvisory) {
        model.nonNumericFound = nullptr; // the advisory pass finds the same values again
        model.runAdvisoryRules(year, seasonCode, taxpayerCode, advisoryBox, advisoryEngine, workbook);
        out.advisoryText = advisoryBox.text();
    }
    return out;
}

StoredPeriodVerification verifyStoredPeriod(Session& session, const QString& taxpayerCode, const QString& year,
                                            const QString& seasonCode, TemplateCache* templates)
{
    Workbook workbook;
    loadStoredPeriod(session, taxpayerCode, year, seasonCode, workbook, templates);
    return verifyPeriodFigures(session, taxpayerCode, year, seasonCode, workbook);
}

} // namespace orlimet

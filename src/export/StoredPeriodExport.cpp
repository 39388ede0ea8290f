#include "StoredPeriodExport.h"

#include "DeliveryArchive.h"
#include "ExportNames.h"

#include "data/Lookups.h"
#include "data/Session.h"
#include "validation/StoredPeriodVerification.h"
#include "workbook/Workbook.h"

namespace orlimet {

StoredPeriodExport exportStoredPeriod(Session& session, const QString& taxpayerCode, const QString& year,
                                      const QString& seasonCode, const QString& folder)
{
    Workbook workbook;
    loadStoredPeriod(session, taxpayerCode, year, seasonCode, workbook);
    const QString versionLabel =
        versionLabelOfId(session, savedVersionOfPeriod(session, taxpayerCode, year, seasonCode));

    StoredPeriodExport out;
    ValidateModel model(session);
    model.nonNumericFound = [&out](const NonNumericValue& v) { out.rejected.push_back(v); };
    script::PlainText forcedBox;
    script::ScriptEngine engine;
    engine.AddObject(QStringLiteral("textWrongMes"), &forcedBox);
    out.passed = model.runForcedRules(year, seasonCode, taxpayerCode, forcedBox, engine, workbook);
    out.forcedText = forcedBox.text();
    if (!out.passed)
        return out;
    const DeliveryNames names =
        deliveryNames(folder, taxpayerCode, year, seasonCode, versionLabel, session.currentIndustryCode);
    const DeliveryOutcome written =
        writeDeliveryArchive(workbook, names, quint8(session.settings().scrambleKey()));
    if (written.ok)
        out.archivePath = written.archivePath;
    else
        out.error = written.error;
    return out;
}

} // namespace orlimet

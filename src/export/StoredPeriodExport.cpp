#include "StoredPeriodExport.h"

#include "DeliveryArchive.h"
#include "ExportNames.h"

#include "data/Lookups.h"
#include "data/Session.h"
#include "validation/StoredPeriodVerification.h"
#include "workbook/Workbook.h"

namespace orlimet {

DeliveryOutcome writeLoadedPeriodArchive(Session& session, const Workbook& workbook, const QString& taxpayerCode,
                                         const QString& year, const QString& seasonCode, const QString& folder)
{
    const QString versionLabel =
        versionLabelOfId(session, savedVersionOfPeriod(session, taxpayerCode, year, seasonCode));
    const DeliveryNames names =
        deliveryNames(folder, taxpayerCode, year, seasonCode, versionLabel, session.currentIndustryCode);
    return writeDeliveryArchive(workbook, names, quint8(session.settings().scrambleKey()));
}

StoredPeriodExport exportStoredPeriod(Session& session, const QString& taxpayerCode, const QString& year,
                                      const QString& seasonCode, const QString& folder, TemplateCache* templates)
{
    Workbook workbook;
    loadStoredPeriod(session, taxpayerCode, year, seasonCode, workbook, templates);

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
    const DeliveryOutcome written = writeLoadedPeriodArchive(session, workbook, taxpayerCode, year, seasonCode, folder);
    if (written.ok)
        out.archivePath = written.archivePath;
    else
        out.error = written.error;
    return out;
}

} // namespace orlimet

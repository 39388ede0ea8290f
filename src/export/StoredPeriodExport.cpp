#include "StoredPeriodExport.h"

#include "DeliveryArchive.h"
#include "ExportNames.h"
#include "ExportTexts.h"

#include "data/Lookups.h"
#include "data/Session.h"
#include "data/StoredReports.h"
#include "validation/StoredPeriodVerification.h"
#include "workbook/Workbook.h"

namespace orlimet {

DeliveryOutcome writeLoadedPeriodArchive(Session& session, const Workbook& workbook, const QString& taxpayerCode,
                                         const QString& year, const QString& seasonCode, const QString& folder)
{
    StoredReports reports(session);
    // The archive's name carries the taxpayer's stored industry, as the export window's does.
    const std::optional<StoredTaxpayer> taxpayer = reports.taxpayer(taxpayerCode);
    if (!taxpayer) {
        DeliveryOutcome none;
        none.error = ExportTexts::noTaxpayerRecord(taxpayerCode);
        return none;
    }
    const QString versionLabel =
        versionLabelOfId(session, reports.savedVersionOf(taxpayerCode, ReportPeriod{year, seasonCode}));
    const DeliveryNames names = deliveryNames(folder, taxpayerCode, year, seasonCode, versionLabel, taxpayer->industry);
    return writeDeliveryArchive(workbook, names, quint8(session.settings().scrambleKey()));
}

StoredPeriodExport exportStoredPeriod(Session& session, const QString& taxpayerCode, const QString& year,
                                      const QString& seasonCode, const QString& folder, TemplateCache* templates)
{
    Workbook workbook;
    loadStoredPeriod(session, taxpayerCode, year, seasonCode, workbook, templates);

    StoredPeriodExport out;
    StoredPeriodVerification forced =
        verifyPeriodFigures(session, taxpayerCode, year, seasonCode, workbook, VerificationPasses::ForcedOnly);
    out.passed = forced.passed;
    out.forcedText = forced.forcedText;
    out.rejected = std::move(forced.rejected);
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

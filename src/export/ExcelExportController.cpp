#include "ExcelExportController.h"

#include "DeliveryArchive.h"
#include "ExportNames.h"
#include "OpenPath.h"

#include "common/UiServices.h"
#include "data/Database.h"
#include "data/Lookups.h"
#include "data/Session.h"
#include "data/StoredReports.h"
#include "entry/ReportEntryContext.h"
#include "validation/StoredPeriodVerification.h"

#include <QDir>
#include <QRegularExpression>
#include "export/ExportTexts.h"

#include <algorithm>

namespace orlimet {

namespace {
// Forced messages shown in the refusal; a box of more would reach below a 768-pixel screen.
constexpr int kRefusalLines = 20;
} // namespace

ExcelExportController::ExcelExportController(Session& session, UiServices& ui, ReportEntryContext& entry)
    : session_(session), ui_(ui), entry_(entry)
{
}

void ExcelExportController::chooseFolder()
{
    folder_ = browseForFolder(ui_, QStringLiteral("打开一个目录"), &session_.settings());
}

QString ExcelExportController::exportArchive()
{
    try {
        return doExport();
    } catch (const DataError& e) {
        ui_.message(e.message());
        return QString();
    }
}

QString ExcelExportController::doExport()
{
    const QString code = entry_.taxpayerCode();
    const QString year = entry_.yearText();
    StoredReports store(session_);
    const std::optional<StoredTaxpayer> taxpayer = store.taxpayer(code);
    if (folder_.isEmpty()) {
        ui_.message(ExportTexts::noFolder());
        return QString();
    }
    const QString versionLabel = entry_.versionLabel();
    const QString season = monthRangeToSeason(entry_.periodText());
    if (!store.periodStored(code, ReportPeriod{year, season})) {
        ui_.message(ExportTexts::notSaved());
        return QString();
    }
    // The forced pass reads the stored period, the archive is made from the grid:
    // both must be the same figures.
    if (entry_.hasUnsavedEdits()) {
        ui_.message(ExportTexts::unsavedEdits());
        return QString();
    }
    const StoredPeriodVerification check =
        verifyPeriodFigures(session_, code, year, season, entry_.workbook(), VerificationPasses::ForcedOnly);
    if (!check.passed) {
        // The reasons, as the verification shows them: a bare refusal leaves the person
        // guessing which line to mend.
        QStringList lines;
        for (const QString& line : check.forcedText.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        const int shown = std::min<int>(static_cast<int>(lines.size()), kRefusalLines);
        ui_.message(ExportTexts::forcedFailedBecause(lines.mid(0, shown), static_cast<int>(lines.size()) - shown));
        if (closeWindow)
            closeWindow();
        return QString();
    }
    if (!taxpayer) {
        ui_.warning(ExportTexts::noTaxpayerRecord(code));
        return QString();
    }
    const DeliveryNames names = deliveryNames(folder_, code, year, season, versionLabel, taxpayer->industry);
    const DeliveryOutcome out =
        writeDeliveryArchive(entry_.workbook(), names, quint8(session_.settings().scrambleKey()));
    if (!out.ok) {
        ui_.critical(out.error);
        return QString();
    }
    // Where the archive went, so the person can find it to send.
    ui_.message(ExportTexts::exported() + QLatin1Char('\n') + QDir::toNativeSeparators(out.archivePath));
    if (closeWindow)
        closeWindow();
    return out.archivePath;
}

} // namespace orlimet

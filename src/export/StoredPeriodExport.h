#pragma once
// The export of a stored period without a window, for orlimet-tool export: the
// stored period loaded as the verification tool loads it, the forced pass, then the
// delivery archive named and built as the export window builds it.
#include "DeliveryArchive.h"

#include "validation/StoredPeriodVerification.h"

#include <QString>

#include <vector>

namespace orlimet {

class Session;

struct StoredPeriodExport {
    bool passed = false;      // the forced pass
    QString forcedText;       // the forced box after the pass
    std::vector<NonNumericValue> rejected;
    QString archivePath;      // set when the archive was written
    QString error;            // why no archive was written although the pass passed
};

class TemplateCache;
class Workbook;

// session.currentUser names the user. Throws StoredPeriodError (no such user,
// taxpayer, stored period or template) or DataError. templates: as loadStoredPeriod.
StoredPeriodExport exportStoredPeriod(Session& session, const QString& taxpayerCode, const QString& year,
                                      const QString& seasonCode, const QString& folder,
                                      TemplateCache* templates = nullptr);

// The delivery archive of a period that loadStoredPeriod put into workbook, named by
// its stored version and the taxpayer's stored industry.
// Call it only after the forced pass passed.
DeliveryOutcome writeLoadedPeriodArchive(Session& session, const Workbook& workbook, const QString& taxpayerCode,
                                         const QString& year, const QString& seasonCode, const QString& folder);

} // namespace orlimet

#pragma once
// Verifying a period without a window: the forced and the advisory pass with the
// built-in checks over a period's figures, returned as a value. The verification
// window shows it, the export checks it, the tools and batch runs print it.
#include "ValidateModel.h"

#include "data/StoredPeriodLoader.h"

#include <QString>

#include <vector>

namespace orlimet {

class Session;

struct StoredPeriodVerification {
    bool passed = false;
    QString forcedText;
    QString advisoryText;
    std::vector<NonNumericValue> rejected; // each rejected value once
};

class Workbook;

enum class VerificationPasses { ForcedOnly, ForcedAndAdvisory };

// The passes over figures already in a workbook (the template of the period's version
// with its sheets filled). The rule operands of other periods come from the data file.
// session.currentUser names the user. Throws DataError when the data file fails.
StoredPeriodVerification verifyPeriodFigures(Session& session, const QString& taxpayerCode, const QString& year,
                                             const QString& seasonCode, const Workbook& workbook,
                                             VerificationPasses passes = VerificationPasses::ForcedAndAdvisory);

// The period loaded by loadStoredPeriod, then both passes. session.currentUser names
// the user. Throws StoredPeriodError, or DataError when the data file fails.
StoredPeriodVerification verifyStoredPeriod(Session& session, const QString& taxpayerCode, const QString& year,
                                            const QString& seasonCode, TemplateCache* templates = nullptr);

} // namespace orlimet

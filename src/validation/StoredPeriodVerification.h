#pragma once
// Verifying a stored period without a window: the template of the period's stored
// version from the program folder, the stored sheets restored into it, the forced
// and the advisory pass with the built-in checks. Used by orlimet-tool verify.
#include "ValidateModel.h"

#include <QString>

#include <stdexcept>
#include <vector>

namespace orlimet {

class Session;

// Why a period cannot be verified at all (unknown user, taxpayer or period, missing
// template); one line for the user.
class VerificationError : public std::runtime_error {
public:
    explicit VerificationError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct StoredPeriodVerification {
    bool passed = false;
    QString forcedText;
    QString advisoryText;
    std::vector<NonNumericValue> rejected; // each rejected value once
};

class Workbook;

// The template of the period's stored version with the stored sheets restored into
// it; sets session.currentIndustryCode. Throws as verifyStoredPeriod.
void loadStoredPeriod(Session& session, const QString& taxpayerCode, const QString& year,
                      const QString& seasonCode, Workbook& workbook);

// session.currentUser names the user. Throws VerificationError, or DataError when
// the data file fails.
StoredPeriodVerification verifyStoredPeriod(Session& session, const QString& taxpayerCode, const QString& year,
                                            const QString& seasonCode);

} // namespace orlimet

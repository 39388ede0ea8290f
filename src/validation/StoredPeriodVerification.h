#pragma once
// Verifying a period without a window: the forced and the advisory pass with the
// built-in checks over a period's figures, returned as a value. The verification
// window shows it, the export checks it, the tools print it; for a stored period the
// template of its stored version is loaded with the stored sheets first.
#include "ValidateModel.h"

#include <QString>

#include <map>
#include <memory>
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

enum class VerificationPasses { ForcedOnly, ForcedAndAdvisory };

// The passes over figures already in a workbook (the template of the period's version
// with its sheets filled). The rule operands of other periods come from the data file.
// session.currentUser names the user. Throws DataError when the data file fails.
StoredPeriodVerification verifyPeriodFigures(Session& session, const QString& taxpayerCode, const QString& year,
                                             const QString& seasonCode, const Workbook& workbook,
                                             VerificationPasses passes = VerificationPasses::ForcedAndAdvisory);

// Template workbooks read once and copied for each period, for runs over many
// taxpayers: reading a template costs far more than copying it.
class TemplateCache {
public:
    TemplateCache();
    ~TemplateCache();
    TemplateCache(const TemplateCache&) = delete;
    TemplateCache& operator=(const TemplateCache&) = delete;

    // The template at path into workbook; false with *error when it cannot be read
    // (asked again, the same error without a second read).
    bool load(const QString& path, Workbook& workbook, QString* error);

private:
    struct Entry {
        std::unique_ptr<Workbook> workbook;
        QString error;
    };
    std::map<QString, Entry> read_;
};

// The template of the period's stored version with the stored sheets restored into
// it; sets session.currentIndustryCode. Throws as verifyStoredPeriod. templates: a
// cache shared by the periods of one run, or nullptr to read the file.
void loadStoredPeriod(Session& session, const QString& taxpayerCode, const QString& year,
                      const QString& seasonCode, Workbook& workbook, TemplateCache* templates = nullptr);

// session.currentUser names the user. Throws VerificationError, or DataError when
// the data file fails.
StoredPeriodVerification verifyStoredPeriod(Session& session, const QString& taxpayerCode, const QString& year,
                                            const QString& seasonCode, TemplateCache* templates = nullptr);

} // namespace orlimet

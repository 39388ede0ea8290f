#pragma once
// Verifying and exporting one period for every taxpayer of the user, on the stored
// figures: each taxpayer goes through the same verification and export as the
// single-period tools (verifyStoredPeriod, the delivery archive), one at a time, so
// a caller may stop between taxpayers and keep what was done. The data file is the
// session's one open connection; templates are read once per run.
#include "validation/StoredPeriodVerification.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace orlimet {

class Session;

enum class BatchOutcome {
    Pending,      // stored, not verified yet in this run
    NotStored,    // the period was never saved for this taxpayer
    Passed,       // every forced rule passed
    Failed,       // a forced rule or the numeric check failed
    CannotVerify, // no template for the stored version, and the like (see reason)
};

struct BatchTaxpayer {
    QString code;
    QString name;
    QString industry;     // "1", "2" or "3"
    QString versionLabel; // of the stored period, else of the assigned version
    bool stored = false;
    BatchOutcome outcome = BatchOutcome::Pending;
    QString reason; // why it could not be verified
    QString forcedText;
    QString advisoryText;
    int advisoryCount = 0; // lines of the advisory box
    int rejectedCount = 0; // stored values the numeric check refused
    QString archivePath;   // written by the last export
    QString exportError;   // why this taxpayer's archive was not written
};

// "通过", "未通过", "无法校验", "未保存", or empty while pending.
QString outcomeText(BatchOutcome outcome);
// "工业企业", "房地产企业" or "其他企业".
QString industryName(const QString& code);
// Lines of a message box that say something.
int messageCount(const QString& boxText);

struct BatchCounts {
    int taxpayers = 0;
    int passed = 0;
    int failed = 0;
    int cannotVerify = 0;
    int notStored = 0;
    int pending = 0;
    int archives = 0;
};

class BatchRun {
public:
    enum class ExportStep {
        Written,    // the archive is in the folder
        NotWritten, // not stored, not passed, or this taxpayer's archive failed (exportError)
        Stopped,    // the folder refused the archive: stop the run (stopMessage)
    };

    // year: four digits; seasonCode "1" to "4". session.currentUser names the user.
    BatchRun(Session& session, const QString& year, const QString& seasonCode);

    // The user's taxpayers (codes as the report entry window lists them), each with
    // whether the period is stored and its version; outcomes reset. Throws DataError.
    void list();
    std::vector<BatchTaxpayer>& taxpayers() { return taxpayers_; }
    const std::vector<BatchTaxpayer>& taxpayers() const { return taxpayers_; }
    const QString& year() const { return year_; }
    const QString& seasonCode() const { return seasonCode_; }

    // Verifies taxpayer i's stored period (nothing for one not stored). Only a data
    // file failure throws (DataError); everything else lands in the entry.
    void verify(size_t i);
    // Verifies taxpayer i and, when it passes, writes its delivery archive into folder
    // (complete or not at all; an older archive of that name is replaced only by a
    // complete one). Throws DataError.
    ExportStep exportTo(size_t i, const QString& folder);
    // Why the last export step stopped, naming the taxpayer and the archives written.
    const QString& stopMessage() const { return stopMessage_; }

    BatchCounts counts() const;
    // 0 when every stored period passed, 1 when any failed or could not be verified.
    int exitCode() const;

private:
    void listAll();
    // Loads the period into workbook and verifies it; false when it cannot be loaded.
    bool verifyInto(BatchTaxpayer& t, Workbook& workbook);

    Session& session_;
    QString year_;
    QString seasonCode_;
    std::vector<BatchTaxpayer> taxpayers_;
    TemplateCache templates_;
    QString stopMessage_;
};

} // namespace orlimet

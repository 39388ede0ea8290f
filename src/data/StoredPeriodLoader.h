#pragma once
// Putting a stored period into a workbook: the template of the version it was stored
// with, then each stored sheet's cells. The entry window, the verification, the
// export, the batch runs and the tools all load a period here.
#include "ReportPeriod.h"

#include <QString>

#include <map>
#include <memory>
#include <stdexcept>

namespace orlimet {

class Session;
class StoredReports;
class Workbook;

// Why a stored period cannot be loaded (unknown user, taxpayer or period, missing
// template); one line for the user.
class StoredPeriodError : public std::runtime_error {
public:
    explicit StoredPeriodError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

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

// The stored cells of each of the period's sheets into the empty cells of the
// workbook's sheet of the same name (a sheet the workbook lacks is passed over).
void putStoredSheets(StoredReports& reports, const QString& taxpayerCode, const ReportPeriod& period,
                     Workbook& workbook);

// The template of the period's stored version with the stored sheets restored into
// it. session.currentUser names the user. Throws
// StoredPeriodError, or DataError when the data file fails. templates: a cache shared
// by the periods of one run, or nullptr to read the file.
void loadStoredPeriod(Session& session, const QString& taxpayerCode, const QString& year,
                      const QString& seasonCode, Workbook& workbook, TemplateCache* templates = nullptr);

} // namespace orlimet

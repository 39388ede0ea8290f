#pragma once
// The statements of the taxpayer and version windows: taxpayers of the current user and
// their assignment to a report template. Every value is a bound parameter; a failing
// statement throws DataError.
#include <QString>
#include <QStringList>

namespace orlimet {

class Session;

class TaxpayerStore {
public:
    explicit TaxpayerStore(Session& session) : session_(session) {}

    // Labels of t_year_dm for every template row of the industry, in the order the engine
    // returns them, duplicates kept, blank and missing labels skipped.
    QStringList versionLabelsForIndustry(const QString& industryCode);

    // True when the current user already has a taxpayer with that code.
    bool taxpayerExists(const QString& code);
    // One t_nsrxx row and its t_baobiao_version row, together or not at all.
    void addTaxpayer(const QString& code, const QString& name, const QString& industryCode,
                     const QString& templateId);
    // zchy of the current user's first row of the taxpayer.
    void setIndustry(const QString& code, const QString& industryCode);

    // True when the current user has any assignment row for the taxpayer.
    bool versionAssigned(const QString& code);
    // Appends one assignment row of the current user (qybj "1").
    void addVersionAssignment(const QString& code, const QString& templateId);
    // The taxpayer's old assignment rows go and the new one comes, in one transaction.
    void replaceVersionAssignment(const QString& code, const QString& templateId);

private:
    Session& session_;
};

} // namespace orlimet

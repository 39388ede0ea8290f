#pragma once
// The report entry window as a test needs it and no more: a taxpayer code, nothing shown,
// no grid. Tests override what their window reads or commands.
#include "entry/ReportEntryContext.h"

#include <stdexcept>

namespace orlimet {

class StubEntryContext : public ReportEntryContext {
public:
    QString taxpayerCode() const override { return code; }
    QString taxpayerName() const override { return {}; }
    QString yearText() const override { return {}; }
    void setYearText(const QString&) override {}
    QString periodText() const override { return {}; }
    void setPeriodText(const QString&) override {}
    QString versionLabel() const override { return {}; }
    void setVersionLabel(const QString&) override {}
    F1Book& grid() override { throw std::logic_error("no grid here"); }
    Workbook& workbook() override { throw std::logic_error("no workbook here"); }
    bool loadTemplateForVersion(const QString&) override { return false; }
    void restoreStoredPeriod(const QString&, const ReportPeriod&) override {}
    void restoreDropDowns() override {}
    bool showStoredPeriod(const QString&, const ReportPeriod&) override { return false; }
    bool selectTaxpayer(const QString&) override { return false; }
    bool hasUnsavedEdits() const override { return false; }
    bool confirmLeavingEdits() override { return true; }

    QString code;
};

} // namespace orlimet

#pragma once
// A program folder with a fresh data file, one user, and small in-memory report
// templates standing in for the delivered ones (the reader is replaced, the files exist).
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"

#include "data/Session.h"
#include "entry/ReportEntryController.h"
#include "workbook/Workbook.h"

#include <gtest/gtest.h>
#include <memory>

namespace orlimet::testing {

// Sheets of every fixture template:
//  基本信息表  mode "4"; input range C3:C13
//  资产负债表  mode "1", map 3-4; input range C5:D8 (D5 holds template text "x")
//  利润表      mode "3", map 3-4; input ranges C20:C25 and C5:C5
//  经营信息表  mode "0"; no input-range directory
// A1 of the first sheet names the file the workbook came from.
bool readFixtureTemplate(const QString& path, Workbook& wb, QString* error);

class EntryTest : public ::testing::Test {
protected:
    EntryTest();

    void exec(const QString& sql, const QVariantList& params = {});
    QString text(const QString& sql, const QVariantList& params = {});
    int count(const QString& sql, const QVariantList& params = {});
    // Taxpayer of the current user with an assigned template id (empty: none).
    void addTaxpayer(const QString& code, const QString& name, const QString& industry, const QString& templateId);
    // Stores a period directly: one header per (sheet, cells) with the given version.
    void storePeriod(const QString& code, const QString& year, const QString& season, const QString& version,
                     const QString& sheet, const std::vector<CellEntry>& cells);
    // Chooses every drop-down item 0 and fills the blue cells, so a save passes its checks.
    void fillBasicInfo();
    QString cell(int sheet, int row, int col) const;

    TestProgramFolder folder_;
    Session session_; // today is 2009-05-15: a taxpayer with nothing stored starts at 2009 "1-3"

    ScriptedUiServices ui_;
    Workbook wb_;
    std::unique_ptr<ReportEntryController> entry_;
};

} // namespace orlimet::testing

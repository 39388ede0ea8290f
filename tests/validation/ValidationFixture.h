#pragma once
// A program folder with a fresh data file and user "alice", stored periods written
// straight into the data file, and a small workbook whose sheet 1 carries rule rows.
#include "../workbook/TestPrinters.h"
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"

#include "data/Session.h"
#include "validation/ValidateModel.h"
#include "workbook/CellTransfer.h"
#include "workbook/Workbook.h"

#include <gtest/gtest.h>

namespace orlimet::testing {

class ValidationTest : public ::testing::Test {
protected:
    ValidationTest();

    // One header of the sheet for the taxpayer and period, and its cells; returns the header id.
    QString store(const QString& year, const QString& season, const QString& sheet,
                  const std::vector<CellEntry>& cells, const QString& user = QStringLiteral("alice"),
                  const QString& code = QStringLiteral("110"), const QString& version = QStringLiteral("2007"));
    QString text(const QString& sql, const QVariantList& params = {});
    // Rule block at headerRow on sheet 1: its header text and, from row headerRow + 1
    // on, one row per list of cell texts (columns 1, 2, ...).
    void setRules(int headerRow, const QString& header, const std::vector<QStringList>& rows);

    bool forced(const QString& year = QStringLiteral("2010"), const QString& season = QStringLiteral("2"));
    void advisory(const QString& year = QStringLiteral("2010"), const QString& season = QStringLiteral("2"));

    TestProgramFolder folder_;
    Session session_;
    ValidateModel model_;
    Workbook wb_;
    script::PlainText forcedBox_, advisoryBox_;
    script::ScriptEngine forcedEngine_, advisoryEngine_;
    std::vector<NonNumericValue> rejected_;
};

} // namespace orlimet::testing

#pragma once
// A data file with user alice and taxpayers of both versions and all three industries
// for 2009 "1-12": two passing, two failing (one a rule, one a value that is no
// number), one not stored, one stored under a version without a template; and bob's
// taxpayer, which alice's runs never see.
#include "ToolRun.h"
#include "../workbook/TestPrinters.h"
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"

#include "data/Session.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

namespace orlimet::testing {

namespace batchdata {
inline const QString kPass2007 = QStringLiteral("110000000000001");       // industry 1, 2007
inline const QString kFailRule2007 = QStringLiteral("110000000000002");   // industry 2, 2007
inline const QString kPass2005 = QStringLiteral("110000000000003");       // industry 3, 2005
inline const QString kFailNumber2005 = QStringLiteral("110000000000004"); // industry 1, 2005
inline const QString kNotStored = QStringLiteral("110000000000005");      // industry 3, 2007 assigned
inline const QString kNoTemplate = QStringLiteral("110000000000006");     // industry 2, stored as "2009年版"
inline const QString kBobs = QStringLiteral("120000000000001");
} // namespace batchdata

enum class Fill { Balanced, Unbalanced, NotANumber };

// The six templates of the built program folder into folder.
void copyTemplates(const TestProgramFolder& folder);
// The taxpayers above (alice herself too when withAlice) and their stored 2009 "4".
void addBatchTaxpayers(Session& session, bool withAlice = true);
// One taxpayer of the user with its version assignment (template id 1..6).
void addTaxpayer(Session& session, const QString& user, const QString& code, const QString& name,
                 const QString& industry, int templateId);
// The template of the version and industry filled, every number of its first 100 rows
// stored for the period, as a save of the filled set stores them.
void storePeriod(Session& session, const QString& user, const QString& code, const QString& industry,
                 const QString& versionId, const QString& year, const QString& season, Fill fill);

// A program folder with the templates, the data above and a session on it.
class BatchTest : public ::testing::Test {
protected:
    void SetUp() override;

    QString subfolder(const QString& name);

    TestProgramFolder folder;
    Session session{folder.path()};
    QTemporaryDir out;
};

// orlimet-tool with the arguments (the session's connection closed first).
ToolRun runTool(Session& session, const QStringList& args);

} // namespace orlimet::testing

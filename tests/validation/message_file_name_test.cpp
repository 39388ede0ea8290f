// The verification-message file is named by the taxpayer code, which comes from the
// data file: a code that is no plain file name must not lead the file out of the data
// folder.
#include "StubEntryContext.h"
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"

#include "data/Session.h"
#include "entry/ReportEntryContext.h"
#include "validation/VerificationController.h"
#include "validation/script/ScriptObject.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>


using namespace orlimet;

namespace {

// The report entry window as the verification window reads it: a taxpayer code only.
using CodeOnlyEntry = StubEntryContext;

} // namespace

TEST(VerificationMessageFile, ACodeThatIsNoFileNameWritesNothing)
{
    TestProgramFolder folder;
    Session session(folder.path());
    session.currentUser = "alice";
    ScriptedUiServices ui;
    CodeOnlyEntry entry;
    script::PlainText forced, advisory;
    for (const QString& code : {QStringLiteral("../../escaped"), QStringLiteral("a/b"), QStringLiteral(".."),
                                QStringLiteral("/tmp/x")}) {
        entry.code = code;
        VerificationController c(session, ui, entry, forced, advisory);
        c.load();
        ui.clearCalls();
        c.exportMessages();
        EXPECT_EQ(ui.texts(), QStringList{"无法写入校验信息文件：纳税人识别号“" + code + "”不能用作文件名"}) << code.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath("../../escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/x.txt"));

    entry.code = "110";
    VerificationController c(session, ui, entry, forced, advisory);
    c.load();
    ui.clearCalls();
    c.exportMessages();
    EXPECT_TRUE(QFileInfo::exists(QDir(folder.path()).filePath("110.txt")));
}

// The verification-message file is named by the taxpayer code, which comes from the
// data file: a code that is no plain file name must not lead the file out of the data
// folder.
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"

#include "data/Session.h"
#include "entry/ReportEntryContext.h"
#include "validation/VerificationController.h"
#include "validation/script/ScriptObject.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orlimet;

namespace {

// The report entry window as the verification window reads it: a taxpayer code only.
class CodeOnlyEntry : public ReportEntryContext {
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

// The export window Form_Excel from the report entry window's "导出" button, headless
// on the delivered template: its controls, its checks in order, the month-range box left
// as typed, and what lands in the folder.
#include "ExportFixture.h"
#include "StoredPeriod.h"

#include "entry/ui/ReportEntryWindow.h"
#include "export/ExportTexts.h"
#include "export/ui/ExcelExportWindow.h"
#include "validation/StoredPeriodVerification.h"
#include "workbook/grid/F1Book.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace orlimet;
using namespace orlimet::testing;

namespace {

class ExportWindowTest : public ProgramTest {
protected:
    ExcelExportWindow* openExport()
    {
        click("cmd_export");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the previous one
        auto* w = qobject_cast<ExcelExportWindow*>(topLevel("Form_Excel"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Opens the window, picks the output folder, presses 导出; the texts shown.
    QStringList exportTo(const QString& folder)
    {
        ExcelExportWindow* w = openExport();
        if (!w)
            return {};
        ui.folderToPick(folder);
        w->findChild<QPushButton*>("Cmd_Choose")->click();
        ui.clearCalls();
        w->findChild<QPushButton*>("Cmd_Export")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ui.texts();
    }
};

TEST_F(ExportWindowTest, ControlsAndTheFolderChoice)
{
    ExcelExportWindow* w = openExport();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), "导出Excle");
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* path = w->findChild<QLineEdit*>("text_import_path");
    ASSERT_NE(path, nullptr);
    EXPECT_FALSE(path->isEnabled());
    EXPECT_EQ(path->text(), "");
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "导  出  至：");
    const std::pair<const char*, const char*> buttons[] = {
        {"Cmd_Choose", "选择路径.."}, {"Cmd_Export", "导出"}, {"b_quit", "退出"}};
    for (const auto& [name, text] : buttons)
        EXPECT_EQ(w->findChild<QPushButton*>(name)->text(), text) << name;

    ui.folderToPick(out.path());
    w->findChild<QPushButton*>("Cmd_Choose")->click();
    EXPECT_EQ(path->text(), QDir::toNativeSeparators(out.path()));
    EXPECT_EQ(ui.calls.back().caption, "打开一个目录");
    ui.folderToPick(""); // cancelled: the box is emptied
    w->findChild<QPushButton*>("Cmd_Choose")->click();
    EXPECT_EQ(path->text(), "");

    // A second press of 导出 shows a fresh window with an empty box.
    ui.folderToPick(out.path());
    w->findChild<QPushButton*>("Cmd_Choose")->click();
    QPointer<ExcelExportWindow> first = w;
    ExcelExportWindow* second = openExport();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->findChild<QLineEdit*>("text_import_path")->text(), "");
    second->findChild<QPushButton*>("b_quit")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(topLevel("Form_Excel"), nullptr);
}

TEST_F(ExportWindowTest, ChecksInOrderAndNothingWrittenUntilAllPass)
{
    choosePeriod("2009", "1-6");
    // No folder: nothing else is looked at, the box keeps its text.
    ExcelExportWindow* w = openExport();
    ui.clearCalls();
    w->findChild<QPushButton*>("Cmd_Export")->click();
    EXPECT_EQ(ui.texts(), QStringList{"请选择导出路径！"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(entry().periodText(), "1-6");

    // Not saved by anybody: the window stays, the month range is shown again.
    EXPECT_EQ(exportTo(out.path()), QStringList{"请保存后在导出"});
    EXPECT_NE(topLevel("Form_Excel"), nullptr);
    EXPECT_EQ(entry().periodText(), "1-6");

    // Saved, then edited: the archive would not hold the checked figures.
    fillAndSave("2009", "1-6");
    entry().grid().SheetCellEntry(entry().workbook().findSheet("资产负债表"), balanceRow(1), 3, "999");
    EXPECT_EQ(exportTo(out.path()), QStringList{"报表有未保存的修改，请先保存后再导出"});
    EXPECT_EQ(entry().periodText(), "1-6");

    // Saved unbalanced: the forced pass fails and the window closes; no verification
    // window is made for it, and the refusal shows the messages of the verification
    // service, line by line, as the verification window's forced box holds them.
    ui.clearCalls();
    click("Cmd_Save");
    const QStringList refusal = exportTo(out.path());
    EXPECT_EQ(entry().periodText(), "1-6");
    EXPECT_EQ(topLevel("Form_Excel"), nullptr);
    EXPECT_EQ(entry().openedWindow("cmd_yanzheng"), nullptr);
    const StoredPeriodVerification check = verifyPeriodFigures(session, "110105123456789", "2009", "2",
                                                               entry().workbook(), VerificationPasses::ForcedOnly);
    EXPECT_FALSE(check.passed);
    QStringList reasons;
    for (const QString& line : check.forcedText.split("\r\n", Qt::SkipEmptyParts))
        reasons << line.trimmed();
    ASSERT_FALSE(reasons.isEmpty());
    ASSERT_LE(reasons.size(), 20);
    EXPECT_TRUE(reasons.join('\n').contains("资产负债表"));
    EXPECT_EQ(refusal, QStringList{"该表格数据验证没通过：\n" + reasons.join('\n')});

    EXPECT_TRUE(folderState(out.path()).names.isEmpty());
}

TEST_F(ExportWindowTest, ASuccessfulExportLeavesOnlyTheArchiveAndClosesTheWindow)
{
    fillAndSave("2009", "1-12", "2500.75");
    // Typed "1-1" is the season "4"; the box keeps what was typed.
    entry().setPeriodText("1-1");
    const QString archive = "110105123456789_2009_4_01_new_1.zip";
    // The message names the archive written, after the words of the message.
    const QString done = "导出成功！\n" + QDir::toNativeSeparators(QDir(out.path()).filePath(archive));
    EXPECT_EQ(exportTo(out.path() + "/"), QStringList{done});
    EXPECT_EQ(entry().periodText(), "1-1");
    EXPECT_EQ(topLevel("Form_Excel"), nullptr);
    EXPECT_EQ(folderState(out.path()).names, QStringList{archive});

    const std::vector<ArchiveEntry> entries = archiveEntries(QDir(out.path()).filePath(archive), 0x5A);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "110105123456789_2009_4_01_ZCFZB_.xls");
    const Workbook& wb = entry().workbook();
    expectValuesOfSheet(readBackEntry(entries[0]), wb, wb.findSheet("资产负债表"));
    const QJsonObject balance = test::sheetOf(readBackEntry(entries[0]), 0);
    EXPECT_EQ(test::cellOf(balance, balanceRow(1), 3)["value"].toDouble(), 2500.75);

    // The export made no verification window, hidden or shown.
    EXPECT_EQ(entry().openedWindow("cmd_yanzheng"), nullptr);

    // The folder chooser starts where the person chose last time (kept in the settings).
    ExcelExportWindow* again = openExport();
    ASSERT_NE(again, nullptr);
    ui.folderToPick(QString()); // cancelled
    again->findChild<QPushButton*>("Cmd_Choose")->click();
    EXPECT_EQ(ui.calls.back().kind, "pickFolder");
    EXPECT_EQ(ui.calls.back().text, QDir::toNativeSeparators(QDir::cleanPath(out.path())));

    // Exporting again replaces the archive whole.
    ui.clearCalls();
    EXPECT_EQ(exportTo(out.path()), QStringList{done});
    EXPECT_EQ(folderState(out.path()).names, QStringList{archive});
    EXPECT_EQ(archiveEntries(QDir(out.path()).filePath(archive), 0x5A).size(), 4u);
}

// Another user's rows are none of this user's business: they do not make the period saved.
TEST_F(ExportWindowTest, APeriodSavedOnlyByAnotherUserIsNotSaved)
{
    storeSheet(session, {"bob", "110105123456789", "2007", "2009", "3"}, "资产负债表");
    choosePeriod("2009", "1-9");
    EXPECT_EQ(exportTo(out.path()), QStringList{ExportTexts::notSaved()});
    EXPECT_TRUE(folderState(out.path()).names.isEmpty());
}

TEST_F(ExportWindowTest, AnUnwritableTargetIsToldAndTheWindowStays)
{
    fillAndSave("2009", "1-3");
    ASSERT_TRUE(QDir(out.path()).mkdir("110105123456789_2009_1_01_new_1.zip"));
    const QStringList texts = exportTo(out.path());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith("无法写入文件“")) << texts[0].toStdString();
    EXPECT_EQ(ui.calls.back().icon, UiServices::Icon::Critical);
    EXPECT_NE(topLevel("Form_Excel"), nullptr);
    EXPECT_EQ(entry().periodText(), "1-3");
    EXPECT_EQ(folderState(out.path()).names, QStringList{"110105123456789_2009_1_01_new_1.zip/"});
}

} // namespace

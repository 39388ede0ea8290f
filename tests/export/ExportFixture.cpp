#include "ExportFixture.h"

#include "entry/BasicInfoDropDowns.h"
#include "SignedInProgram.h"
#include "TestProgramFolder.h"

#include "app/ui/LoginWindow.h"
#include "app/ui/MainForm.h"
#include "data/UserAccounts.h"
#include "entry/ui/ReportEntryWindow.h"
#include "workbook/CellTransfer.h"
#include "workbook/grid/F1Book.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orlimet::testing {

FolderState folderState(const QString& dir)
{
    FolderState s;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                      QDir::Name)) {
        if (f.isDir()) {
            s.names << f.fileName() + "/";
            s.bytes.emplace_back();
            continue;
        }
        QFile file(f.filePath());
        file.open(QIODevice::ReadOnly);
        s.names << f.fileName();
        s.bytes.push_back(file.readAll());
    }
    return s;
}

std::vector<ArchiveEntry> archiveEntries(const QString& zipPath, quint8 key)
{
    QFile f(zipPath);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << zipPath.toStdString();
    std::vector<ArchiveEntry> entries;
    QString error;
    EXPECT_TRUE(unzipEntries(f.readAll(), &entries, &error)) << error.toStdString();
    for (ArchiveEntry& e : entries)
        jiami(e.bytes, key);
    return entries;
}

QJsonObject readBackEntry(const ArchiveEntry& entry)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(entry.name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(entry.bytes);
    f.close();
    return test::readBackXls(path);
}

void expectValuesOfSheet(const QJsonObject& book, const Workbook& wb, int sheet)
{
    ASSERT_EQ(book["sheets"].toArray().size(), 1);
    const QJsonObject s = test::sheetOf(book, 0);
    const Sheet& model = wb.sheet(sheet);
    EXPECT_EQ(s["name"].toString(), model.name());
    EXPECT_TRUE(s["formulas"].toArray().isEmpty()) << model.name().toStdString();
    EXPECT_FALSE(s["protected"].toBool()) << model.name().toStdString();
    int compared = 0;
    for (const auto& [key, cell] : model.cells()) {
        const int row = keyRow(key), col = keyColumn(key);
        const QJsonObject got = test::cellOf(s, row, col);
        if (cell.value.isNumber()) {
            EXPECT_EQ(got["value"].toDouble(), cell.value.asNumber()) << model.name().toStdString() << " " << row << "," << col;
            ++compared;
        } else if (cell.value.isText() && !cell.value.asText().isEmpty()) {
            EXPECT_EQ(got["value"].toString(), cell.value.asText()) << model.name().toStdString() << " " << row << "," << col;
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

QString deliveredTemplate()
{
    return QDir(TestProgramFolder::builtProgramDir()).filePath(QStringLiteral("report2007_1.xlsx"));
}

void ProgramTest::SetUp()
{
    for (const char* f : {"report2007_1.xlsx", "report2007_3.xlsx", "report2005_1.xlsx", "report2005_3.xlsx"})
        ASSERT_TRUE(folder.copyFromProgramDir(QString::fromLatin1(f))) << f;
    app.quitHandler = [] {};
    installWindows(app);
    ASSERT_TRUE(addAliceWithTaxpayer(session));
    signIn(app);
    ASSERT_NE(app.mainForm(), nullptr);
    ASSERT_NE(app.mainForm()->findChild<ReportEntryWindow*>("main_form"), nullptr);
    ui.clearCalls();
}

void ProgramTest::TearDown()
{
    app.mainForm()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ProgramTest::exec(const QString& sql, const QVariantList& params)
{
    const DbResult r = session.connection().exec(sql, params);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
}

ReportEntryWindow& ProgramTest::entry()
{
    return *app.mainForm()->findChild<ReportEntryWindow*>("main_form");
}

void ProgramTest::click(const char* button)
{
    QWidget* scope = &entry();
    if (!scope->findChild<QPushButton*>(QString::fromLatin1(button)))
        scope = QApplication::activeWindow();
    auto* b = scope ? scope->findChild<QPushButton*>(QString::fromLatin1(button)) : nullptr;
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

void ProgramTest::choosePeriod(const QString& year, const QString& monthRange)
{
    for (const auto& [name, text] : {std::pair{"CB_Year", year}, std::pair{"CB_Season", monthRange}}) {
        auto* box = entry().findChild<QComboBox*>(QString::fromLatin1(name));
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
}

int ProgramTest::balanceRow(int line)
{
    const Workbook& wb = entry().workbook();
    const int sheet = wb.findSheet("资产负债表");
    for (int row = 1; row < 200; ++row)
        for (int col : {2, 6}) {
            const Cell* c = wb.sheet(sheet).cell(row, col);
            if (c && c->value.isNumber() && c->value.asNumber() == line)
                return row;
        }
    ADD_FAILURE() << "no line " << line;
    return 0;
}

void ProgramTest::fillAndSave(const QString& year, const QString& monthRange, const QString& amount)
{
    choosePeriod(year, monthRange);
    F1Book& grid = entry().grid();
    for (int id : basicInfoDropDowns(grid.workbook()).all())
        grid.DropDownSelection(id, 1);
    for (int row : {4, 5, 6, 7, 8, 11, 12, 13})
        grid.SheetCellEntry(1, row, 3, QString::number(100 + row));
    const int balance = entry().workbook().findSheet("资产负债表");
    grid.SheetCellEntry(balance, balanceRow(1), 3, amount);
    grid.SheetCellEntry(balance, balanceRow(54), 7, amount);
    ui.clearCalls();
    click("Cmd_Save");
    ASSERT_EQ(ui.texts(), QStringList{"保存成功！"});
    ui.clearCalls();
}

QWidget* ProgramTest::topLevel(const char* objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(objectName))
            return w;
    return nullptr;
}

} // namespace orlimet::testing

#pragma once
// Shared by the export tests: the folder listing, the archive read back (entries
// unscrambled, each sheet through xlrd), and the delivered 2007 industrial template.
#include "XlsReadBack.h"

#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"

#include "app/ui/AppController.h"
#include "data/Session.h"
#include "export/DeliveryArchive.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace orlimet {
class ReportEntryWindow;
class Workbook;
}

namespace orlimet::testing {

// Names and bytes of every file of a folder, sorted by name (subfolders as "name/").
struct FolderState {
    QStringList names;
    std::vector<QByteArray> bytes;
    bool operator==(const FolderState& o) const { return names == o.names && bytes == o.bytes; }
};
FolderState folderState(const QString& dir);

// Entries of a ZIP file, unscrambled with key.
std::vector<ArchiveEntry> archiveEntries(const QString& zipPath, quint8 key);
// An unscrambled entry read back through xlrd.
QJsonObject readBackEntry(const ArchiveEntry& entry);

// Checks one read-back sheet against a sheet of the model: same name, values only,
// unprotected, and every non-empty value of the model equal to the file's.
void expectValuesOfSheet(const QJsonObject& book, const Workbook& wb, int sheet);

// report2007_1.xlsx of the built program folder.
QString deliveredTemplate();

// The whole program headless on the delivered templates: user alice logged in, the
// taxpayer 110105123456789 (industry 1, the 2007 industrial template) in the report
// entry window, every window installed.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString& sql, const QVariantList& params = {});
    ReportEntryWindow& entry();
    void click(const char* button);
    // The basic information filled (drop-downs chosen), the balance sheet balanced at
    // cash (C, line 1) = paid-in capital (G, line 54) = amount, then saved for the period.
    void fillAndSave(const QString& year, const QString& monthRange, const QString& amount = "1000");
    // The period chosen as the user chooses it.
    void choosePeriod(const QString& year, const QString& monthRange);
    // Balance-sheet row of a line number (行次) in the column left of the values.
    int balanceRow(int line);
    // The top-level window of that object name, or nullptr.
    QWidget* topLevel(const char* objectName);

    TestProgramFolder folder;
    Session session{folder.path()};
    ScriptedUiServices ui;
    AppController app{session, ui};
    QTemporaryDir out;
};

} // namespace orlimet::testing

// File names of the delivery archive and the save-as copy, the folder picker's answer,
// and the scrambling.
#include "ScriptedUiServices.h"

#include "export/DeliveryArchive.h"
#include "export/ExportNames.h"
#include "export/OpenPath.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace orlimet;

namespace {

const QString S = QDir::separator();

TEST(ExportNames, ArchiveAndSheetFilesFromFolderPeriodVersionAndIndustry)
{
    const struct {
        QString folder, season, label, industry;
        QString folderPart, sheetFile, archiveFile;
    } cases[] = {
        // The worked example: version 2007 is "01", industry 1.
        {"/export", "2", "2007年版", "1", "/export" + S, "T_2009_2_01_ZCFZB_.xls", "T_2009_2_01_new_1.zip"},
        // A folder ending with the separator (a root) gets none added.
        {"/export" + S, "4", "2005年版", "3", "/export" + S, "T_2009_4_02_ZCFZB_.xls", "T_2009_4_02_new_3.zip"},
        {S, "1", "2007年版", "2", S, "T_2009_1_01_ZCFZB_.xls", "T_2009_1_01_new_2.zip"},
        // Any other version label is used as it is.
        {"/e", "3", "2010年版", "1", "/e" + S, "T_2009_3_2010年版_ZCFZB_.xls", "T_2009_3_2010年版_new_1.zip"},
    };
    for (const auto& c : cases) {
        const DeliveryNames n = deliveryNames(c.folder, "T", "2009", c.season, c.label, c.industry);
        EXPECT_EQ(n.baseName, "T_2009_" + c.season);
        ASSERT_EQ(n.sheetFiles.size(), 4u);
        EXPECT_EQ(n.sheetFiles[0], c.sheetFile);
        EXPECT_EQ(n.sheetPath(0), c.folderPart + c.sheetFile);
        EXPECT_EQ(n.archiveFile, c.archiveFile);
        EXPECT_EQ(n.archivePath(), c.folderPart + c.archiveFile);
    }
    const DeliveryNames n = deliveryNames("/x", "T", "2009", "2", "2007年版", "1");
    EXPECT_EQ(n.sheetFiles, (std::vector<QString>{"T_2009_2_01_ZCFZB_.xls", "T_2009_2_01_JYXXB_.xls",
                                                  "T_2009_2_01_LRB_.xls", "T_2009_2_01_XJLLB_.xls"}));
    EXPECT_EQ(exportSheets()[1].name, "经营信息表");
    EXPECT_EQ(exportSheets()[3].name, "现金流量表");
}

TEST(ExportNames, SaveAsNameKeepsTheMonthRangeAsShown)
{
    EXPECT_EQ(joinFolder("/export", saveAsFileName("T", "2009", "1-6")), "/export" + S + "T_2009_1-6.xls");
    EXPECT_EQ(joinFolder(S, saveAsFileName("T", "2009", "1-12")), S + "T_2009_1-12.xls");
}

TEST(ExportNames, TypedTextsThatWouldLeaveTheFolderAreRefused)
{
    for (const char* bad : {"T_2009_1/2.xls", "T_2009_..\\x.xls", "..", "", "a:b.xls", "T_2009_1?.xls",
                            "T_2009_1\t.xls", "T_2009_1.xls."})
        EXPECT_FALSE(fileNameProblem(QString::fromUtf8(bad)).isEmpty()) << bad;
    for (const char* good : {"T_2009_1-6.xls", "T_2009_3_2010年版_new_1.zip", "T_2009_1-1 .xls.zip"})
        EXPECT_EQ(fileNameProblem(QString::fromUtf8(good)), "") << good;
}

TEST(BrowseForFolder, AnswersNativePathsAndEmptyOnCancel)
{
    ScriptedUiServices ui;
    ui.folderToPick("/tmp/export/");
    ui.folderToPick("/");
    ui.folderToPick("");
    EXPECT_EQ(browseForFolder(ui, "打开一个目录"), QDir::toNativeSeparators("/tmp/export"));
    EXPECT_EQ(browseForFolder(ui, ""), QDir::toNativeSeparators("/"));
    EXPECT_EQ(browseForFolder(ui, "打开一个目录"), "");
    ASSERT_EQ(ui.calls.size(), 3u);
    EXPECT_EQ(ui.calls[0].caption, "打开一个目录");
    EXPECT_EQ(ui.calls[1].caption, "选择目录");
}

TEST(Jiami, XorsEveryByteAndTwiceRestores)
{
    QByteArray original;
    for (int i = 0; i < 256; ++i)
        original.append(char(i));
    QByteArray b = original;
    jiami(b, 0x5A);
    ASSERT_EQ(b.size(), original.size());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(quint8(b[i]), quint8(i ^ 0x5A)) << i;
    jiami(b, 0x5A);
    EXPECT_EQ(b, original);
    QByteArray empty;
    jiami(empty, 0x5A);
    EXPECT_TRUE(empty.isEmpty());
}

} // namespace

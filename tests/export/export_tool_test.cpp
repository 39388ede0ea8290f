// End to end: log in, save a period of the delivered template, export it from the
// window and with orlimet-tool export, then open both archives with orlimet-tool
// open-archive as the receiving side does. Also the tools' failures and exit codes.
#include "ExportFixture.h"

#include "entry/ui/ReportEntryWindow.h"
#include "export/ui/ExcelExportWindow.h"
#include "export/ExportNames.h"
#include "workbook/Workbook.h"
#include "workbook/grid/F1Book.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include "ToolRun.h"
#include "StoredPeriod.h"
#include "TemplateLines.h"
#include "workbook/xlsx/XlsxReader.h"
#include <QPushButton>
#include <QSettings>

using namespace orlimet;
using namespace orlimet::testing;

namespace {

class ExportToolTest : public ProgramTest {
protected:
    ToolRun tool(const QStringList& args)
    {
        session.connection().close();
        return runProgram(QStringLiteral(ORLIMET_TOOL), args, 60000);
    }
    ToolRun exportTool(const QString& to, const QString& period = "2009-1-12", const QString& code = "110105123456789")
    {
        return tool({"export", folder.dataFilePath(), "--user", "alice", "--taxpayer", code, "--period", period,
                     "--to", to});
    }
    QString subfolder(const QString& name)
    {
        QDir(out.path()).mkdir(name);
        return QDir(out.path()).filePath(name);
    }
    void exportFromWindow(const QString& to)
    {
        click("cmd_export");
        QWidget* w = topLevel("Form_Excel");
        ASSERT_NE(w, nullptr);
        ui.folderToPick(to);
        w->findChild<QPushButton*>("Cmd_Choose")->click();
        ui.clearCalls();
        w->findChild<QPushButton*>("Cmd_Export")->click();
        ASSERT_EQ(ui.texts().size(), 1);
        ASSERT_TRUE(ui.texts().front().startsWith("导出成功！\n" + QDir::toNativeSeparators(to)));
    }
    void setKey(int key)
    {
        QSettings s(folder.filePath("orlimet.ini"), QSettings::IniFormat);
        s.setValue("export/scrambleKey", key);
    }
    QString writeZip(const std::vector<ArchiveEntry>& entries)
    {
        static int made = 0;
        QByteArray zip;
        QString error;
        EXPECT_TRUE(zipEntries(entries, &zip, &error));
        const QString path = QDir(out.path()).filePath(QStringLiteral("foreign%1.zip").arg(++made));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(zip);
        return path;
    }
};

TEST_F(ExportToolTest, WindowAndToolArchivesOpenAlikeOnTheReceivingSide)
{
    setKey(0x33); // the key of the settings file, not the default
    fillAndSave("2009", "1-12");
    const QString archive = "110105123456789_2009_4_01_new_1.zip";
    const QString byWindow = subfolder("window");
    exportFromWindow(byWindow);

    const QString byTool = subfolder("tool");
    const ToolRun exported = exportTool(byTool);
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out, QDir(byTool).filePath(archive) + "\n");
    EXPECT_EQ(folderState(byTool).names, QStringList{archive});

    const QString settings = folder.filePath("orlimet.ini");
    const ToolRun fromWindow = tool({"open-archive", QDir(byWindow).filePath(archive), subfolder("w"), "--settings", settings});
    const ToolRun fromTool = tool({"open-archive", QDir(byTool).filePath(archive), subfolder("t"), "--settings", settings});
    ASSERT_EQ(fromWindow.exitCode, 0) << fromWindow.err.toStdString();
    ASSERT_EQ(fromTool.exitCode, 0) << fromTool.err.toStdString();
    EXPECT_EQ(fromTool.out, fromWindow.out);
    const QStringList lines = fromTool.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    const DeliveryNames names = deliveryNames("", "110105123456789", "2009", "4", "2007年版", "1");
    for (int i = 0; i < 4; ++i) {
        const QStringList parts = lines[i].split('\t');
        ASSERT_EQ(parts.size(), 3) << lines[i].toStdString();
        EXPECT_EQ(parts[0], names.sheetFiles[size_t(i)]);
        EXPECT_EQ(parts[1], exportSheets()[size_t(i)].name);
        EXPECT_GT(parts[2].toInt(), 10) << lines[i].toStdString();
    }
    EXPECT_EQ(folderState(QDir(out.path()).filePath("t")).names,
              QStringList({names.sheetFiles[1], names.sheetFiles[2], names.sheetFiles[3], names.sheetFiles[0]}));
    const std::vector<ArchiveEntry> entries = archiveEntries(QDir(byTool).filePath(archive), 0x33);
    QFile opened(QDir(out.path()).filePath("t/" + names.sheetFiles[0]));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(opened.readAll(), entries[0].bytes);

    // With another key the entries are no workbooks.
    const ToolRun wrongKey = tool({"open-archive", QDir(byTool).filePath(archive), subfolder("x")});
    EXPECT_EQ(wrongKey.exitCode, 2);
    EXPECT_TRUE(wrongKey.err.contains("不是 .xls 工作簿")) << wrongKey.err.toStdString();
    EXPECT_TRUE(folderState(QDir(out.path()).filePath("x")).names.isEmpty());
}

// The versions in force export like the older ones, under version codes of their own,
// and open on the receiving side with every statement's figures.
TEST_F(ExportToolTest, TheVersionsInForceExportUnderTheirOwnCodes)
{
    struct Case {
        const char* version;
        int templateId;
        const char* code;
        int cashLine, retainedLine;
    };
    for (const Case c : {Case{"2019", 7, "03", 1, 73}, Case{"2013", 10, "04", 1, 51}}) {
        SCOPED_TRACE(c.version);
        const QString file = QStringLiteral("report%1_1.xlsx").arg(c.version);
        ASSERT_TRUE(folder.copyFromProgramDir(file));
        Workbook tpl;
        ASSERT_TRUE(readXlsx(folder.filePath(file), tpl, nullptr));
        const QString taxpayer = QStringLiteral("9111000012345%1").arg(c.version);
        exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, '某公司', 'alice', '1')", {taxpayer});
        exec("INSERT INTO t_baobiao_version (nsrbm, user_name, baobiao_id) VALUES (?, 'alice', ?)",
             {taxpayer, c.templateId});
        const int bs = tpl.findSheet("资产负债表"), is = tpl.findSheet("利润表");
        ASSERT_TRUE(storePeriod(session, {"alice", taxpayer, c.version, "2009", "4"},
                                {{"基本信息表", {{4, 3, "104"}}},
                                 {"资产负债表", {{lineRow(tpl, bs, c.cashLine), 3, "100"},
                                                {lineRow(tpl, bs, c.retainedLine), 7, "100"}}},
                                 {"利润表", {{lineRow(tpl, is, 1), 3, "250"}}},
                                 {"现金流量表", {}},
                                 {"经营信息表", {{5, 3, "12"}}}}));
        const QString to = subfolder(c.version);
        const ToolRun exported = exportTool(to, "2009-1-12", taxpayer);
        ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        const QString archive = QStringLiteral("%1_2009_4_%2_new_1.zip").arg(taxpayer, c.code);
        EXPECT_EQ(folderState(to).names, QStringList{archive});
        const ToolRun opened = tool({"open-archive", QDir(to).filePath(archive), subfolder(QString(c.version) + "_open")});
        ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
        const QStringList lines = opened.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 4);
        for (const QString& line : lines)
            EXPECT_GT(line.split('\t').value(2).toInt(), 0) << line.toStdString();
    }
}

TEST_F(ExportToolTest, AFailingForcedPassExitsOneAndWritesNothing)
{
    fillAndSave("2009", "1-12");
    entry().grid().SheetCellEntry(entry().workbook().findSheet("资产负债表"), balanceRow(1), 3, "1");
    click("Cmd_Save");
    const QString to = subfolder("to");
    const ToolRun r = exportTool(to);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("资产负债表")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("该表格数据验证没通过")) << r.err.toStdString();
    EXPECT_TRUE(folderState(to).names.isEmpty());
}

TEST_F(ExportToolTest, ErrorsExitTwoWithOneLine)
{
    fillAndSave("2009", "1-12");
    const QString to = subfolder("to");
    const struct {
        ToolRun run;
        const char* says;
    } cases[] = {
        {exportTool(to, "2009-1-12", "999"), "没有纳税人"},
        {exportTool(to, "2009-1-6"), "没有保存"},
        {exportTool(to, "2009-1-5"), "所属期"},
        {exportTool(QDir(out.path()).filePath("missing")), "导出目录"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.run.exitCode, 2) << c.says;
        EXPECT_EQ(c.run.err.count('\n'), 1) << c.run.err.toStdString();
        EXPECT_TRUE(c.run.err.contains(QString::fromUtf8(c.says))) << c.run.err.toStdString();
    }
    EXPECT_TRUE(folderState(to).names.isEmpty());
}

TEST_F(ExportToolTest, ForeignArchivesAreRefused)
{
    const QString notZip = QDir(out.path()).filePath("plain.zip");
    QFile f(notZip);
    f.open(QIODevice::WriteOnly);
    f.write("not a zip");
    f.close();
    const DeliveryNames names = deliveryNames("", "T", "2009", "4", "2007年版", "1");
    const struct {
        QString zip;
        const char* says;
    } cases[] = {
        {notZip, "ZIP"},
        {writeZip({{"a.xls", "1"}, {"b.xls", "1"}, {"c.xls", "1"}, {"d.xls", "1"}}), "文件名"},
        {writeZip({{names.sheetFiles[0], "x"}}), "4 个文件"},
        {writeZip({{names.sheetFiles[0], "x"}, {names.sheetFiles[1], "x"}, {names.sheetFiles[2], "x"},
                   {names.sheetFiles[3], "x"}}),
         "不是 .xls 工作簿"},
        {writeZip({{"../" + names.sheetFiles[0], "x"}, {names.sheetFiles[1], "x"}, {names.sheetFiles[2], "x"},
                   {names.sheetFiles[3], "x"}}),
         "文件名"},
    };
    for (const auto& c : cases) {
        const QString dir = subfolder("into" + QFileInfo(c.zip).baseName());
        const ToolRun r = tool({"open-archive", c.zip, dir});
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_TRUE(folderState(dir).names.isEmpty()) << c.says;
    }
}

} // namespace

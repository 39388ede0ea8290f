// The help as the build leaves it in the program folder: contents, links, search, the
// window-to-page map, and the generator's refusal of a template line without explanation.
#include "TestProgramFolder.h"
#include "help/HelpContents.h"
#include "help/HelpLibrary.h"
#include "help/WindowHelp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orlimet;

namespace {

QString builtHelp()
{
    return QDir(TestProgramFolder::builtProgramDir()).filePath(QStringLiteral("help"));
}

void writeFile(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct ToolRun {
    int exitCode = -1;
    QString errors;
};

ToolRun runMakeHelp(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(MAKE_HELP_EXE), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

} // namespace

TEST(BuiltHelp, BothBooksAndTheirChmFilesAreInTheProgramFolder)
{
    HelpLibrary library(builtHelp());
    QString error;
    ASSERT_TRUE(library.load(&error)) << error.toStdString();
    EXPECT_EQ(library.firstPage(HelpLibrary::manualBook()), "manual/index.html");
    EXPECT_EQ(library.firstPage(HelpLibrary::fillingBook()), "filling/index.html");
    for (const char* chm : {"help.chm", "help2.chm"}) {
        const QFileInfo info(QDir(TestProgramFolder::builtProgramDir()).filePath(QString::fromLatin1(chm)));
        EXPECT_TRUE(info.isFile()) << chm;
        // An ITSF header: what chmcmd writes and CHM viewers expect.
        QFile f(info.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << chm;
        EXPECT_EQ(f.read(4), QByteArray("ITSF")) << chm;
    }
}

TEST(BuiltHelp, EveryContentsPageExistsAndEveryLinkAndPictureResolves)
{
    HelpLibrary library(builtHelp());
    ASSERT_TRUE(library.load(nullptr));
    EXPECT_EQ(library.brokenLinks(), QStringList());
    // Every window of the manual shows its screenshot.
    int pictures = 0;
    for (const HelpTopic& t : library.contents(HelpLibrary::manualBook()).topics())
        pictures += int(readFile(library.filePath("manual/" + t.page)).count(QStringLiteral("src=\"shots/")));
    EXPECT_GE(pictures, 13);
}

TEST(BuiltHelp, EveryWindowWithAPageHasItInTheManual)
{
    HelpLibrary library(builtHelp());
    ASSERT_TRUE(library.load(nullptr));
    for (const auto& [window, page] : windowHelpPages())
        EXPECT_TRUE(library.hasPage(page)) << window.toStdString() << " -> " << page.toStdString();
    // Innermost name first: a window inside the main window wins over the main window.
    EXPECT_EQ(helpPageForWindows({"F1Book1", "main_form", "qt_scrollarea_viewport", "MdiArea", "MainForm"}),
              "manual/entry.html");
    EXPECT_EQ(helpPageForWindows({"", "MainForm"}), "manual/main.html");
    EXPECT_EQ(helpPageForWindows({"somewhere_else"}), QString());
}

TEST(BuiltHelp, SearchFindsPagesByTheirWords)
{
    HelpLibrary library(builtHelp());
    ASSERT_TRUE(library.load(nullptr));
    struct Case {
        const char* words;
        const char* page; // expected among the hits
    } cases[] = {
        {"加载上期数据", "manual/previous.html"},
        {"orlimet.ini", "manual/settings.html"},
        {"未分配利润", "filling/balance_2007.html"},
        {"未分配利润 企业会计制度", "filling/balance_2005.html"},
        {"恢复前备份", "manual/backup.html"},
    };
    for (const Case& c : cases) {
        QStringList pages;
        for (const HelpSearchHit& hit : library.search(QString::fromUtf8(c.words)))
            pages << hit.page;
        EXPECT_TRUE(pages.contains(QString::fromUtf8(c.page))) << c.words << ": " << pages.join(' ').toStdString();
    }
    // The page about the words comes first; every word must be there; case does not matter.
    EXPECT_EQ(library.search(QStringLiteral("加载上期数据")).value(0).page, "manual/previous.html");
    EXPECT_TRUE(library.search(QStringLiteral("加载上期数据 没有这个词")).isEmpty());
    EXPECT_FALSE(library.search(QStringLiteral("ORLIMET.INI")).isEmpty());
    EXPECT_TRUE(library.search(QStringLiteral("   ")).isEmpty());
}

TEST(HelpContentsFile, NestingTitlesAndEntities)
{
    const HelpContents c = HelpContents::parse(QStringLiteral(
        "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A &amp; B\">"
        "<param name=\"Local\" value=\"a.html\"></OBJECT>\n<UL><LI><object type=\"text/sitemap\">"
        "<param name=\"Local\" value=\"b.html\"><param name=\"Name\" value=\"&#20013;\"></object></UL>"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"C\"><param name=\"Local\" value=\"c.html\">"
        "</OBJECT></UL>"));
    ASSERT_EQ(c.topics().size(), 3);
    EXPECT_EQ(c.topics()[0].title, "A & B");
    EXPECT_EQ(c.topics()[1].title, "中");
    EXPECT_EQ((QList<int>{c.topics()[0].depth, c.topics()[1].depth, c.topics()[2].depth}), (QList<int>{0, 1, 0}));
    EXPECT_EQ(c.firstPage(), "a.html");
    // On disk the file is in the code page its meta tag names (GBK for CHM viewers).
    QTemporaryDir dir;
    QFile gbk(dir.filePath("contents.hhc"));
    ASSERT_TRUE(gbk.open(QIODevice::WriteOnly));
    gbk.write(QStringEncoder("GBK").encode(QStringLiteral(
        "<HTML><HEAD><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"></HEAD><BODY><UL>"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"填报说明\">"
        "<param name=\"Local\" value=\"index.html\"></OBJECT></UL></BODY></HTML>")));
    gbk.close();
    EXPECT_EQ(HelpContents::load(gbk.fileName()).titleOf("index.html"), "填报说明");
    QString error;
    EXPECT_TRUE(HelpContents::load(QStringLiteral("/nonexistent/contents.hhc"), &error).isEmpty());
    EXPECT_EQ(error, "找不到帮助文件“/nonexistent/contents.hhc”。");
}

TEST(HelpLinkCheck, ReportsMissingPagesLinksPicturesAndAnchors)
{
    QTemporaryDir dir;
    const QString sitemap = QStringLiteral("<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"%1\">"
                                           "<param name=\"Local\" value=\"%2\"></OBJECT>");
    writeFile(dir.filePath("manual/contents.hhc"),
              sitemap.arg("一", "a.html") + sitemap.arg("二", "gone.html") + "</UL>");
    writeFile(dir.filePath("filling/contents.hhc"), sitemap.arg("三", "c.html") + "</UL>");
    writeFile(dir.filePath("manual/a.html"),
              "<h2 id=\"here\">x</h2><a href=\"a.html#here\">ok</a> <a href=\"#there\">no anchor</a>"
              " <img src=\"shots/none.png\"> <a href=\"missing.html\">x</a> <a href=\"https://example.org/\">out</a>");
    writeFile(dir.filePath("filling/c.html"), "<p>fine</p>");
    HelpLibrary library(dir.path());
    ASSERT_TRUE(library.load(nullptr));
    EXPECT_EQ(library.brokenLinks(), QStringList({
                                         "manual/a.html: no anchor for #there",
                                         "manual/a.html: link to missing shots/none.png",
                                         "manual/a.html: link to missing missing.html",
                                         "manual/gone.html: listed in the contents but missing",
                                     }));
}

TEST(FillingInstructions, NameEveryInputLineOfEveryDeliveredTemplate)
{
    // Independent of the generator: every typed line of every sheet source shows on its page.
    const QDir templates(QStringLiteral(ORLIMET_SOURCE_DIR "/templates"));
    const QStringList sheets = templates.entryList({QStringLiteral("*.sheet")}, QDir::Files);
    ASSERT_FALSE(sheets.isEmpty());
    static const QRegularExpression inputLine(QStringLiteral("^(?:item|sub)\\s+([^|]+)\\|([^|]*)(?:\\|(.*))?$"));
    for (const QString& sheet : sheets) {
        const QString page = readFile(QDir(builtHelp()).filePath("filling/" + QFileInfo(sheet).completeBaseName() + ".html"));
        ASSERT_FALSE(page.isEmpty()) << sheet.toStdString();
        for (const QString& line : readFile(templates.filePath(sheet)).split('\n')) {
            const auto m = inputLine.match(line.trimmed());
            if (!m.hasMatch() || m.captured(3).trimmed() == "-")
                continue;
            EXPECT_TRUE(page.contains(m.captured(1).trimmed().toHtmlEscaped()))
                << sheet.toStdString() << ": " << m.captured(1).toStdString();
        }
    }
    // Sign conventions and computed lines are spelled out.
    const QString income = readFile(QDir(builtHelp()).filePath("filling/income_2007.html"));
    EXPECT_TRUE(income.contains("可以为负数（以“－”号填列：数字前加“-”或全角“－”均可）"));
    EXPECT_TRUE(income.contains("自动计算：15行－16行"));
    EXPECT_TRUE(income.contains("没有公开发行股票的企业不填")); // 每股收益
    const QString balance = readFile(QDir(builtHelp()).filePath("filling/balance_2007.html"));
    EXPECT_TRUE(balance.contains("强制：资产负债表 31行“资产总计”期末余额（C36） ＝ 资产负债表 60行"));
}

TEST(FillingInstructions, GeneratorRefusesATemplateLineWithoutExplanation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(copyTree(QStringLiteral(HELP_FIXTURES_DIR "/broken"), dir.path()));
    const QString out = dir.filePath("out");
    const QStringList args{"filling", dir.path(), out, dir.filePath("report2007_1.book")};

    ToolRun run = runMakeHelp(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(dir.filePath("broken.sheet") + ":12: input line '加：营业外收入' (4) has no explanation"))
        << run.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out + "/project.hhp"));

    // An explanation for a line the sheet does not have is refused too, at its own line.
    QFile lines(dir.filePath("lines/broken.txt"));
    ASSERT_TRUE(lines.open(QIODevice::Append));
    lines.write("4 | + | 营业外收入。\n9 | + | 没有这一行。\n");
    lines.close();
    run = runMakeHelp(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(dir.filePath("lines/broken.txt") + ":4: '9' is no line of")) << run.errors.toStdString();

    writeFile(dir.filePath("lines/broken.txt"), "1 | + | 收入。\n2 | + | 成本。\n4 | ± | 营业外收入。\n");
    run = runMakeHelp(args);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString page = readFile(out + "/broken.html");
    EXPECT_TRUE(page.contains("营业外收入。"));
    EXPECT_TRUE(page.contains("提示：利润表 1行“一、营业收入”本期金额（C4） ≥ 上一期（本年上一季度）利润表 1行"));
    for (const char* file : {"project.hhp", "contents.hhc", "index.hhk", "index.html", "v2007.html"})
        EXPECT_TRUE(QFileInfo::exists(out + "/" + file)) << file;
}

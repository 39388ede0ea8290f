// make-help: builds the help books from their sources at build time.
//   make-help manual  HELP_DIR OUT_DIR          操作帮助 from HELP_DIR/manual/
//   make-help filling HELP_DIR OUT_DIR BOOK...  填报说明 from the template books and HELP_DIR/lines/
// Each writes HTML pages, help.css and a CHM project (project.hhp, contents.hhc,
// index.hhk) into OUT_DIR. Faults are printed as "file:line: what", exit status 1.
#include "Filling.h"
#include "HelpProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

using namespace orlimet::help;

namespace {

int lineAt(const QString& text, qsizetype offset)
{
    return int(QStringView(text).left(offset).count(QLatin1Char('\n'))) + 1;
}

bool isExternal(const QString& link)
{
    return link.startsWith(QLatin1String("http:")) || link.startsWith(QLatin1String("https:"))
        || link.startsWith(QLatin1String("mailto:")) || link.startsWith(QLatin1Char('#'));
}

// contents.txt: "depth | page | title | keyword; keyword", one page a line.
QStringList makeManual(const QString& helpDir, const QString& outDir)
{
    QStringList faults;
    const QDir src(QDir(helpDir).filePath(QStringLiteral("manual")));
    const QString contentsPath = src.filePath(QStringLiteral("contents.txt"));
    HelpBook book;
    book.title = QStringLiteral("操作帮助");
    book.chmName = QStringLiteral("help.chm");
    const QStringList lines = readText(contentsPath).split(QLatin1Char('\n'));
    int previousDepth = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString where = QStringLiteral("%1:%2").arg(contentsPath).arg(i + 1);
        const QStringList f = line.split(QLatin1Char('|'));
        bool ok = false;
        const int depth = f.value(0).trimmed().toInt(&ok);
        if (f.size() < 3 || !ok || depth < 0 || depth > previousDepth + 1) {
            faults << where + QStringLiteral(": expected 'depth | page | title | keywords', one level deeper at most");
            continue;
        }
        previousDepth = depth;
        QStringList keywords;
        for (const QString& k : f.value(3).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            keywords << k.trimmed();
        book.contents << ContentsEntry{depth, f[1].trimmed() + QStringLiteral(".html"), f[2].trimmed(), keywords};
    }
    if (book.contents.isEmpty())
        faults << contentsPath + QStringLiteral(": no pages");

    QSet<QString> pageFiles;
    for (const ContentsEntry& e : book.contents)
        pageFiles.insert(e.page);
    QStringList files{QStringLiteral("help.css")};
    QStringList images;
    std::map<QString, QString> pages;
    for (const ContentsEntry& e : book.contents) {
        if (pages.count(e.page))
            continue;
        const QString path = src.filePath(e.page);
        QString body;
        try {
            body = readText(path);
        } catch (const HelpError& err) {
            faults << QString::fromUtf8(err.what());
            continue;
        }
        static const QRegularExpression link(QStringLiteral("\\b(href|src)\\s*=\\s*\"([^\"]*)\""),
                                             QRegularExpression::CaseInsensitiveOption);
        for (auto it = link.globalMatch(body); it.hasNext();) {
            const auto m = it.next();
            const QString target = m.captured(2).section(QLatin1Char('#'), 0, 0);
            if (isExternal(m.captured(2)) || target.isEmpty())
                continue;
            const QString where = QStringLiteral("%1:%2").arg(path).arg(lineAt(body, m.capturedStart()));
            // A link to a picture opens it at full size: checked as the picture itself.
            const bool picture = target.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
                || target.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
            if (picture || m.captured(1).compare(QLatin1String("src"), Qt::CaseInsensitive) == 0) {
                // Screenshots are made by another build step; other images come with the sources.
                if (!target.startsWith(QLatin1String("shots/")) && !QFileInfo::exists(src.filePath(target)))
                    faults << where + QStringLiteral(": image '%1' does not exist").arg(target);
                if (!images.contains(target))
                    images << target;
            } else if (!pageFiles.contains(target)) {
                faults << where + QStringLiteral(": link to '%1', which is not in contents.txt").arg(target);
            }
        }
        pages[e.page] = wrapPage(e.title, body);
        files << e.page;
    }
    if (!faults.isEmpty())
        return faults;
    QDir().mkpath(outDir);
    const QDir out(outDir);
    for (const auto& [file, html] : pages)
        writeText(out.filePath(file), html);
    for (const QString& image : images) {
        if (image.startsWith(QLatin1String("shots/")))
            continue;
        QDir().mkpath(QFileInfo(out.filePath(image)).path());
        QFile::remove(out.filePath(image));
        if (!QFile::copy(src.filePath(image), out.filePath(image)))
            faults << out.filePath(image) + QStringLiteral(": cannot be written");
    }
    writeText(out.filePath(QStringLiteral("help.css")), readText(QDir(helpDir).filePath(QStringLiteral("help.css"))));
    writeProject(book, outDir, files + images);
    return faults;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool manual = args.value(0) == QLatin1String("manual") && args.size() == 3;
    const bool filling = args.value(0) == QLatin1String("filling") && args.size() >= 4;
    if (!manual && !filling) {
        std::fprintf(stderr, "usage: make-help manual HELP_DIR OUT_DIR\n"
                             "       make-help filling HELP_DIR OUT_DIR BOOK...\n");
        return 2;
    }
    QStringList faults;
    try {
        faults = manual ? makeManual(args[1], args[2]) : makeFillingBook(args[1], args[2], args.mid(3));
    } catch (const HelpError& e) {
        faults << QString::fromUtf8(e.what());
    }
    for (const QString& f : faults)
        std::fprintf(stderr, "make-help: %s\n", qPrintable(f));
    return faults.isEmpty() ? 0 : 1;
}

#include "HelpProject.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringEncoder>

#include <cstdio>

#include <map>

namespace orlimet::help {

QString escapeHtml(const QString& text)
{
    return text.toHtmlEscaped();
}

QString wrapPage(const QString& title, const QString& body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head>\n"
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
                          "<title>%1</title>\n"
                          "<link rel=\"stylesheet\" type=\"text/css\" href=\"help.css\">\n"
                          "</head><body>\n<h1>%1</h1>\n%2\n</body></html>\n")
        .arg(escapeHtml(title), body);
}

void writeText(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw HelpError(path.toStdString() + ": cannot be written");
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HelpError(path.toStdString() + ": cannot be read");
    return QString::fromUtf8(file.readAll());
}

QStringList linksOf(const QString& html)
{
    static const QRegularExpression link(QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = link.globalMatch(html); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

namespace {

// CHM viewers read the project, contents and index files in the ANSI code page of the
// help's language, 936 (GBK) for Chinese; the pages say their own charset.
QString chmCharset()
{
    static const bool gbk = QStringEncoder("GBK").isValid();
    if (!gbk) {
        static bool warned = false;
        if (!warned)
            std::fprintf(stderr, "make-help: no GBK encoder here; the CHM contents are written in UTF-8\n");
        warned = true;
    }
    return gbk ? QStringLiteral("gbk") : QStringLiteral("utf-8");
}

void writeChmText(const QString& path, const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (chmCharset() == QLatin1String("gbk")) {
        QStringEncoder encoder("GBK");
        bytes = encoder.encode(text);
        if (encoder.hasError())
            throw HelpError(path.toStdString() + ": a title cannot be written in GBK");
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        throw HelpError(path.toStdString() + ": cannot be written");
}

QString sitemapObject(const QString& name, const QString& local)
{
    return QStringLiteral("<OBJECT type=\"text/sitemap\">\n<param name=\"Name\" value=\"%1\">\n"
                          "<param name=\"Local\" value=\"%2\">\n</OBJECT>\n")
        .arg(escapeHtml(name), escapeHtml(local));
}

QString sitemapHead()
{
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD>\n"
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\">\n</HEAD>\n<BODY>\n")
        .arg(chmCharset());
}

} // namespace

void writeProject(const HelpBook& book, const QString& dir, const QStringList& files)
{
    const QDir out(dir);
    // Contents: nested lists following the depths.
    QString hhc = sitemapHead()
        + QStringLiteral("<OBJECT type=\"text/site properties\">\n<param name=\"ImageType\" value=\"Folder\">\n"
                         "</OBJECT>\n<UL>\n");
    int depth = 0;
    for (const ContentsEntry& e : book.contents) {
        for (; depth < e.depth; ++depth)
            hhc += QStringLiteral("<UL>\n");
        for (; depth > e.depth; --depth)
            hhc += QStringLiteral("</UL>\n");
        hhc += QStringLiteral("<LI> ") + sitemapObject(e.title, e.page);
    }
    for (; depth > 0; --depth)
        hhc += QStringLiteral("</UL>\n");
    hhc += QStringLiteral("</UL>\n</BODY>\n</HTML>\n");
    writeChmText(out.filePath(QStringLiteral("contents.hhc")), hhc);

    // Index: every keyword and every title, sorted, each to its first page.
    std::map<QString, QString> index;
    for (const ContentsEntry& e : book.contents) {
        index.emplace(e.title, e.page);
        for (const QString& k : e.keywords)
            index.emplace(k, e.page);
    }
    QString hhk = sitemapHead() + QStringLiteral("<UL>\n");
    for (const auto& [word, page] : index)
        hhk += QStringLiteral("<LI> ") + sitemapObject(word, page);
    hhk += QStringLiteral("</UL>\n</BODY>\n</HTML>\n");
    writeChmText(out.filePath(QStringLiteral("index.hhk")), hhk);

    QString hhp = QStringLiteral("[OPTIONS]\r\nCompatibility=1.1 or later\r\n"
                                 "Compiled file=%1\r\nContents file=contents.hhc\r\nIndex file=index.hhk\r\n"
                                 "Default topic=%2\r\nDisplay compile progress=No\r\n"
                                 "Full-text search=Yes\r\nLanguage=0x804 Chinese (PRC)\r\nTitle=%3\r\n\r\n"
                                 "[FILES]\r\n")
                      .arg(book.chmName, book.contents.value(0).page, book.title);
    for (const QString& f : files)
        hhp += f + QStringLiteral("\r\n");
    writeChmText(out.filePath(QStringLiteral("project.hhp")), hhp);
}

} // namespace orlimet::help

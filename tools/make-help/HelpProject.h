#pragma once
// A help book as its pages, contents tree and index, written as HTML pages plus the
// project files the CHM compiler takes (.hhp with .hhc contents and .hhk index).
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace orlimet::help {

// A source fault; the text starts with "file:line: " so the build names the culprit.
struct HelpError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ContentsEntry {
    int depth = 0;
    QString page;        // file name, e.g. "login.html"
    QString title;
    QStringList keywords; // index entries
};

struct HelpBook {
    QString title;
    QString chmName;     // e.g. "help.chm"; written beside the project
    QList<ContentsEntry> contents; // the first entry is the default page
};

QString escapeHtml(const QString& text);
// A complete page around a body fragment, with the shared style sheet.
QString wrapPage(const QString& title, const QString& body);
void writeText(const QString& path, const QString& text);
QString readText(const QString& path);
// href and src values of a page, in order.
QStringList linksOf(const QString& html);

// contents.hhc, index.hhk and project.hhp in dir; files lists every page and image.
void writeProject(const HelpBook& book, const QString& dir, const QStringList& files);

} // namespace orlimet::help

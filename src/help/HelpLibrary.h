#pragma once
// The program's help as it lies in the program folder: help/manual/ (操作帮助) and
// help/filling/ (填报说明), each with its pages and its contents file. Pages are named
// by their path below help/, e.g. "manual/login.html".
#include "HelpContents.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace orlimet {

struct HelpSearchHit {
    QString page;
    QString title;
    int count = 0; // occurrences of the words
};

class HelpLibrary {
public:
    // root: the help folder, normally <program folder>/help.
    explicit HelpLibrary(const QString& root);

    static QString manualBook() { return QStringLiteral("manual"); }
    static QString fillingBook() { return QStringLiteral("filling"); }
    static QStringList books() { return {manualBook(), fillingBook()}; }
    static QString bookTitle(const QString& book);

    // Reads both contents files; false with a Chinese message naming the missing file.
    bool load(QString* error);

    QString root() const { return root_; }
    const HelpContents& contents(const QString& book) const;
    // "manual/index.html": the book's first page.
    QString firstPage(const QString& book) const;
    QString filePath(const QString& page) const;
    QString titleOf(const QString& page) const;
    bool hasPage(const QString& page) const;

    // Pages whose title or text holds every word (split at spaces), most hits first,
    // in contents order among equals. Case does not matter.
    QList<HelpSearchHit> search(const QString& words) const;
    // The page's text as a reader sees it, without tags.
    QString pageText(const QString& page) const;

    // Faults of the help as built: a contents page that is missing, a link (href, src)
    // that leads nowhere, an anchor a page does not have. "page: what" each.
    QStringList brokenLinks() const;

private:
    QString root_;
    QMap<QString, HelpContents> contents_;
    mutable QMap<QString, QString> texts_;
};

// Plain text of an HTML page: no head, style or tags, entities decoded, spaces collapsed.
QString htmlToPlainText(const QString& html);

} // namespace orlimet

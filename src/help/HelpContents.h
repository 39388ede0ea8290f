#pragma once
// The contents of a help book as its CHM contents file (contents.hhc) lists them: the
// topics in order, each with its depth in the tree, title and page file.
#include <QList>
#include <QString>

namespace orlimet {

struct HelpTopic {
    int depth = 0;
    QString title;
    QString page; // relative to the book's folder, e.g. "login.html"
};

class HelpContents {
public:
    // Reads a contents file; on failure the result is empty and error says why, in Chinese.
    static HelpContents load(const QString& path, QString* error = nullptr);
    // The same from text, for tests.
    static HelpContents parse(const QString& text);

    const QList<HelpTopic>& topics() const { return topics_; }
    bool isEmpty() const { return topics_.isEmpty(); }
    QString firstPage() const;
    // The title of a page's first topic; empty when the page is not listed.
    QString titleOf(const QString& page) const;
    bool contains(const QString& page) const;

private:
    QList<HelpTopic> topics_;
};

// Text between tags with entities such as &amp; and &#20013; decoded.
QString decodeHtmlEntities(const QString& text);

} // namespace orlimet

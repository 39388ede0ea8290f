#include "HelpLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace orlimet {

namespace {

QString readUtf8(const QString& path, bool* ok = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? QString::fromUtf8(file.readAll()) : QString();
}

bool isExternal(const QString& link)
{
    static const QRegularExpression scheme(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]*:"));
    return scheme.match(link).hasMatch();
}

} // namespace

QString htmlToPlainText(const QString& html)
{
    static const QRegularExpression dropped(QStringLiteral("<(head|style|script)\\b.*?</\\1\\s*>"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QString text = html;
    text.remove(dropped);
    text.replace(tag, QStringLiteral(" "));
    return decodeHtmlEntities(text).replace(space, QStringLiteral(" ")).trimmed();
}

HelpLibrary::HelpLibrary(const QString& root) : root_(root) {}

QString HelpLibrary::bookTitle(const QString& book)
{
    return book == fillingBook() ? QStringLiteral("填报说明") : QStringLiteral("操作帮助");
}

bool HelpLibrary::load(QString* error)
{
    contents_.clear();
    texts_.clear();
    for (const QString& book : books()) {
        QString why;
        const HelpContents c =
            HelpContents::load(QDir(root_).filePath(book + QStringLiteral("/contents.hhc")), &why);
        if (c.isEmpty()) {
            if (error)
                *error = why;
            contents_.clear();
            return false;
        }
        contents_.insert(book, c);
    }
    return true;
}

const HelpContents& HelpLibrary::contents(const QString& book) const
{
    static const HelpContents none;
    const auto it = contents_.find(book);
    return it == contents_.end() ? none : *it;
}

QString HelpLibrary::firstPage(const QString& book) const
{
    const QString first = contents(book).firstPage();
    return first.isEmpty() ? QString() : book + QLatin1Char('/') + first;
}

QString HelpLibrary::filePath(const QString& page) const
{
    return QDir(root_).filePath(page.section(QLatin1Char('#'), 0, 0));
}

QString HelpLibrary::titleOf(const QString& page) const
{
    const QString book = page.section(QLatin1Char('/'), 0, 0);
    return contents(book).titleOf(page.section(QLatin1Char('/'), 1).section(QLatin1Char('#'), 0, 0));
}

bool HelpLibrary::hasPage(const QString& page) const
{
    return !titleOf(page).isEmpty() && QFileInfo(filePath(page)).isFile();
}

QString HelpLibrary::pageText(const QString& page) const
{
    const auto it = texts_.constFind(page);
    if (it != texts_.constEnd())
        return *it;
    const QString text = htmlToPlainText(readUtf8(filePath(page)));
    texts_.insert(page, text);
    return text;
}

QList<HelpSearchHit> HelpLibrary::search(const QString& words) const
{
    const QStringList wanted = words.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<HelpSearchHit> hits;
    if (wanted.isEmpty())
        return hits;
    QSet<QString> seen;
    for (const QString& book : books()) {
        for (const HelpTopic& t : contents(book).topics()) {
            const QString page = book + QLatin1Char('/') + t.page;
            if (seen.contains(page))
                continue;
            seen.insert(page);
            const QString text = t.title + QLatin1Char(' ') + pageText(page);
            int count = 0;
            bool all = true;
            for (const QString& w : wanted) {
                const int n = int(text.count(w, Qt::CaseInsensitive));
                if (n == 0) {
                    all = false;
                    break;
                }
                // A word in the title says more than one in a table.
                count += n + (t.title.contains(w, Qt::CaseInsensitive) ? 10 : 0);
            }
            if (all)
                hits << HelpSearchHit{page, t.title, count};
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const HelpSearchHit& a, const HelpSearchHit& b) { return a.count > b.count; });
    return hits;
}

QStringList HelpLibrary::brokenLinks() const
{
    QStringList faults;
    static const QRegularExpression link(QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anchor(QStringLiteral("\\b(?:id|name)\\s*=\\s*\"([^\"]*)\""),
                                           QRegularExpression::CaseInsensitiveOption);
    QSet<QString> checked;
    for (const QString& book : books()) {
        for (const HelpTopic& t : contents(book).topics()) {
            const QString page = book + QLatin1Char('/') + t.page;
            if (checked.contains(page))
                continue;
            checked.insert(page);
            bool ok = false;
            const QString html = readUtf8(filePath(page), &ok);
            if (!ok) {
                faults << page + QStringLiteral(": listed in the contents but missing");
                continue;
            }
            const QDir dir = QFileInfo(filePath(page)).dir();
            for (auto it = link.globalMatch(html); it.hasNext();) {
                const QString target = decodeHtmlEntities(it.next().captured(1));
                if (target.isEmpty() || isExternal(target))
                    continue;
                const QString file = target.section(QLatin1Char('#'), 0, 0);
                const QString fragment = target.section(QLatin1Char('#'), 1);
                const QString path = file.isEmpty() ? filePath(page) : dir.filePath(file);
                if (!QFileInfo(path).isFile()) {
                    faults << page + QStringLiteral(": link to missing ") + target;
                    continue;
                }
                if (fragment.isEmpty())
                    continue;
                bool found = false;
                for (auto a = anchor.globalMatch(readUtf8(path)); a.hasNext() && !found;)
                    found = a.next().captured(1) == fragment;
                if (!found)
                    faults << page + QStringLiteral(": no anchor for ") + target;
            }
        }
    }
    return faults;
}

} // namespace orlimet

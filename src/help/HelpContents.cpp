#include "HelpContents.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace orlimet {

QString decodeHtmlEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);"));
    QString out;
    qsizetype last = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        char32_t code = 0;
        if (name.startsWith(QLatin1String("#x")))
            code = name.mid(2).toUInt(nullptr, 16);
        else if (name.startsWith(QLatin1Char('#')))
            code = name.mid(1).toUInt();
        else if (name == QLatin1String("amp"))
            code = '&';
        else if (name == QLatin1String("lt"))
            code = '<';
        else if (name == QLatin1String("gt"))
            code = '>';
        else if (name == QLatin1String("quot"))
            code = '"';
        else if (name == QLatin1String("apos") || name == QLatin1String("#39"))
            code = '\'';
        else if (name == QLatin1String("nbsp"))
            code = ' ';
        if (code > 0 && code <= 0x10FFFF)
            out += QString::fromUcs4(&code, 1);
        else
            out += m.captured(0);
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

HelpContents HelpContents::parse(const QString& text)
{
    HelpContents c;
    // Nesting comes from <UL> and </UL>; each topic is a sitemap OBJECT with Name and Local.
    static const QRegularExpression token(
        QStringLiteral("<\\s*(/?)\\s*ul\\b[^>]*>|<object\\b[^>]*text/sitemap[^>]*>(.*?)</object\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression param(
        QStringLiteral("<param\\s+name\\s*=\\s*\"([^\"]*)\"\\s+value\\s*=\\s*\"([^\"]*)\"\\s*/?>"),
        QRegularExpression::CaseInsensitiveOption);
    int depth = -1;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedLength(2) == 0 && m.captured(0).contains(QLatin1String("ul"), Qt::CaseInsensitive)
            && !m.captured(0).contains(QLatin1String("object"), Qt::CaseInsensitive)) {
            depth += m.captured(1).isEmpty() ? 1 : -1;
            continue;
        }
        HelpTopic t;
        t.depth = qMax(0, depth);
        for (auto p = param.globalMatch(m.captured(2)); p.hasNext();) {
            const auto pm = p.next();
            if (pm.captured(1).compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                t.title = decodeHtmlEntities(pm.captured(2));
            else if (pm.captured(1).compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0)
                t.page = decodeHtmlEntities(pm.captured(2));
        }
        if (!t.page.isEmpty())
            c.topics_ << t;
    }
    return c;
}

HelpContents HelpContents::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("找不到帮助文件“%1”。").arg(path);
        return {};
    }
    // Written in the code page CHM viewers expect (GBK for Chinese), as its meta tag says.
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    HelpContents c = parse(decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes));
    if (c.isEmpty() && error)
        *error = QStringLiteral("帮助文件“%1”中没有目录。").arg(path);
    return c;
}

QString HelpContents::firstPage() const
{
    return topics_.isEmpty() ? QString() : topics_.first().page;
}

QString HelpContents::titleOf(const QString& page) const
{
    for (const HelpTopic& t : topics_)
        if (t.page == page)
            return t.title;
    return {};
}

bool HelpContents::contains(const QString& page) const
{
    for (const HelpTopic& t : topics_)
        if (t.page == page)
            return true;
    return false;
}

} // namespace orlimet

#include "PdfTools.h"

#include <QProcess>
#include <QRegularExpression>

namespace orlimet::testing {

namespace {

bool run(const QString& program, const QStringList& args, QString* out, QString* error)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError())
            + p.errorString();
        return false;
    }
    *out = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}

} // namespace

PdfReadBack readPdf(const QString& path)
{
    PdfReadBack r;
    QString text, info, fonts;
    if (!run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                           QStringLiteral("-")},
             &text, &r.error)
        || !run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("9999"), path},
                &info, &r.error)
        || !run(QStringLiteral("pdffonts"), {path}, &fonts, &r.error))
        return r;
    r.pages = text.split(QLatin1Char('\f'));
    if (!r.pages.isEmpty() && r.pages.last().trimmed().isEmpty())
        r.pages.removeLast();
    static const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        r.sizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    // name type encoding emb sub uni object ID: the columns after the name are fixed words.
    const QStringList lines = fonts.split(QLatin1Char('\n'));
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList words = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 7)
            continue;
        const int emb = static_cast<int>(words.size()) - 5; // emb sub uni object ID
        r.fonts.push_back({words.first(), words[emb] == QLatin1String("yes")});
    }
    return r;
}

QString withoutBlanks(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}

QString lineWith(const QString& text, const QString& needle)
{
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(needle))
            return line;
    return QString();
}

} // namespace orlimet::testing

#include "CodeFileName.h"

#include "FileNameChars.h"

namespace orlimet {

QString codeFileNameProblem(const QString& code)
{
    const QString why = QStringLiteral("纳税人识别号“%1”不能用作文件名").arg(code);
    if (code.isEmpty())
        return QStringLiteral("纳税人识别号为空");
    for (const QChar c : code)
        if (isForbiddenInFileName(c))
            return why;
    const QChar first = code.front();
    const QChar last = code.back();
    if (first == QLatin1Char('.') || first.isSpace() || last == QLatin1Char('.') || last.isSpace())
        return why;
    return QString();
}

} // namespace orlimet

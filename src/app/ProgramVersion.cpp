#include "ProgramVersion.h"

#include "common/Version.h"
#include "data/Session.h"

#include <QDir>

namespace orlimet {

QString versionLine(const QString& program)
{
    return program + QLatin1Char(' ') + QLatin1String(ORLIMET_VERSION);
}

QString aboutText(const Session& session)
{
    return QStringLiteral("Orlimet 版本 %1\n\n数据文件夹（数据文件、备份、验证信息文件、设置）：\n%2\n\n"
                          "程序文件夹（报表模板、帮助）：\n%3")
        .arg(QLatin1String(ORLIMET_VERSION), QDir::toNativeSeparators(session.dataDir()),
             QDir::toNativeSeparators(session.programDir()));
}

} // namespace orlimet

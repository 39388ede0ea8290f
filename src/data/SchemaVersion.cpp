#include "SchemaVersion.h"

#include <QDir>

namespace orlimet {

namespace {
const char* const kNewerMarker = "data file format is newer than this program";
}

QString newerFormatError(int found)
{
    return QStringLiteral("%1 (file %2, program %3)").arg(QLatin1String(kNewerMarker)).arg(found).arg(kDataFileFormat);
}

QString unknownFormatError(int found)
{
    return QStringLiteral("data file format %1 was not made by this program").arg(found);
}

bool isUnknownFormatError(const QString& engineText)
{
    return engineText.startsWith(QLatin1String("data file format ")) && engineText.contains(QLatin1String("was not made by this program"));
}

QString upgradeError(const QString& why)
{
    return QStringLiteral("the data file was not upgraded: %1").arg(why);
}

bool isUpgradeError(const QString& engineText)
{
    return engineText.startsWith(QLatin1String("the data file was not upgraded: "));
}

bool isNewerFormatError(const QString& engineText)
{
    return engineText.startsWith(QLatin1String(kNewerMarker));
}

QString upgradeSafetyCopyPath(const QString& folder, int from, const QDateTime& moment)
{
    return QDir(folder).filePath(
        QStringLiteral("升级前备份_v%1_%2.mdb").arg(from).arg(moment.toString(QStringLiteral("yyyyMMdd_HHmmss"))));
}

} // namespace orlimet

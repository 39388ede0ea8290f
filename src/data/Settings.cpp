#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace orlimet {

namespace {
const char* const kPasswordKey = "database/password";
const char* const kScrambleKey = "export/scrambleKey";
const char* const kLastFolderKey = "paths/lastFolder";
const char* const kDataFolderKey = "paths/dataFolder";
}

Settings::Settings(const QString& programDir)
    : path_(QDir(programDir).filePath(fileName()))
{
}

Settings Settings::atPath(const QString& filePath)
{
    Settings s;
    s.path_ = filePath;
    return s;
}

QString Settings::databasePassword() const
{
    if (path_.isEmpty() || !QFileInfo::exists(path_))
        return QString();
    QSettings s(path_, QSettings::IniFormat);
    const QString password = s.value(kPasswordKey).toString();
    return password == defaultDatabasePassword() ? QString() : password;
}

int Settings::scrambleKey() const
{
    QSettings s(path_, QSettings::IniFormat);
    bool ok = false;
    const int key = s.value(kScrambleKey, defaultScrambleKey()).toInt(&ok);
    return ok && key >= 0 && key <= 255 ? key : defaultScrambleKey();
}

QString Settings::lastFolder() const
{
    if (path_.isEmpty())
        return QString();
    QSettings s(path_, QSettings::IniFormat);
    const QString folder = s.value(kLastFolderKey).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

bool Settings::setLastFolder(const QString& folder) const
{
    if (path_.isEmpty() || folder.isEmpty())
        return false;
    QSettings s(path_, QSettings::IniFormat);
    s.setValue(kLastFolderKey, QDir::cleanPath(QDir::fromNativeSeparators(folder)));
    s.sync();
    return s.status() == QSettings::NoError;
}

QString Settings::startFolder(const QString& fallback) const
{
    const QString last = lastFolder();
    return last.isEmpty() ? fallback : QDir::toNativeSeparators(last);
}

QString Settings::dataFolder() const
{
    if (path_.isEmpty() || !QFileInfo::exists(path_))
        return QString();
    QSettings s(path_, QSettings::IniFormat);
    return s.value(kDataFolderKey).toString().trimmed();
}

bool Settings::writeDefaultsIfMissing() const
{
    if (QFileInfo::exists(path_))
        return true;
    QSettings s(path_, QSettings::IniFormat);
    s.setValue(kScrambleKey, defaultScrambleKey());
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace orlimet

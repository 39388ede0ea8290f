#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace orlimet {

namespace {
const char* const kPasswordKey = "database/password";
const char* const kScrambleKey = "export/scrambleKey";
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
    QSettings s(path_, QSettings::IniFormat);
    return s.value(kPasswordKey, defaultDatabasePassword()).toString();
}

int Settings::scrambleKey() const
{
    QSettings s(path_, QSettings::IniFormat);
    bool ok = false;
    const int key = s.value(kScrambleKey, defaultScrambleKey()).toInt(&ok);
    return ok && key >= 0 && key <= 255 ? key : defaultScrambleKey();
}

bool Settings::writeDefaultsIfMissing() const
{
    if (QFileInfo::exists(path_))
        return true;
    QSettings s(path_, QSettings::IniFormat);
    s.setValue(kPasswordKey, defaultDatabasePassword());
    s.setValue(kScrambleKey, defaultScrambleKey());
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace orlimet

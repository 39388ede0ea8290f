#include "Session.h"

#include "DataFileKey.h"

#include <QDir>
#include <QFileInfo>

namespace orlimet {

Session::Session(const QString& programDir)
    : programDir_(programDir),
      dataDir_(programDir),
      settings_(programDir),
      keys_(defaultKeyStore()),
      connection_(QDir(programDir).filePath(DataConnection::fileName()), QString())
{
    chooseKey();
}

Session::Session(const DataFolders& folders)
    : programDir_(folders.resourceDir),
      dataDir_(folders.dataDir),
      settings_(folders.dataDir),
      keys_(defaultKeyStore()),
      connection_(folders.dataFile(), QString())
{
    chooseKey();
}

Session::Session(const QString& programDir, const QString& dataFilePath, const Settings& settings)
    : programDir_(programDir),
      dataDir_(QFileInfo(dataFilePath).absolutePath()),
      settings_(settings),
      keys_(defaultKeyStore()),
      connection_(dataFilePath, QString())
{
    chooseKey();
}

void Session::chooseKey()
{
    const QString password = settings_.databasePassword();
    if (!password.isEmpty()) {
        connection_.setKey(password);
        connection_.setFallbackKey(QString());
        return;
    }
    if (const std::optional<QByteArray> key = keys_->load(connection_.path())) {
        connection_.setKey(DataFileKey::engineText(*key));
        connection_.setFallbackKey(Settings::defaultDatabasePassword());
        return;
    }
    connection_.setKey(Settings::defaultDatabasePassword());
    connection_.setFallbackKey(QString());
}

bool Session::onPublicPassword() const
{
    return connection_.isOpen() && !keyedBySettings()
        && (connection_.openedWithFallbackKey() || connection_.key() == Settings::defaultDatabasePassword());
}

QString Session::programFile(const QString& name) const
{
    return QDir(programDir_).filePath(name);
}

QString Session::dataFolderFile(const QString& name) const
{
    return QDir(dataDir_).filePath(name);
}

} // namespace orlimet

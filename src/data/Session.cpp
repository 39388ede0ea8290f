#include "Session.h"

#include <QDir>
#include <QFileInfo>

namespace orlimet {

Session::Session(const QString& programDir)
    : programDir_(programDir),
      dataDir_(programDir),
      settings_(programDir),
      connection_(QDir(programDir).filePath(DataConnection::fileName()), settings_.databasePassword())
{
}

Session::Session(const DataFolders& folders)
    : programDir_(folders.resourceDir),
      dataDir_(folders.dataDir),
      settings_(folders.dataDir),
      connection_(folders.dataFile(), settings_.databasePassword())
{
}

Session::Session(const QString& programDir, const QString& dataFilePath, const Settings& settings)
    : programDir_(programDir),
      dataDir_(QFileInfo(dataFilePath).absolutePath()),
      settings_(settings),
      connection_(dataFilePath, settings_.databasePassword())
{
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

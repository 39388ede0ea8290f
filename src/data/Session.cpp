#include "Session.h"

#include <QDir>

namespace orlimet {

Session::Session(const QString& programDir)
    : programDir_(programDir),
      settings_(programDir),
      connection_(QDir(programDir).filePath(DataConnection::fileName()), settings_.databasePassword())
{
}

Session::Session(const QString& programDir, const QString& dataFilePath, const Settings& settings)
    : programDir_(programDir), settings_(settings), connection_(dataFilePath, settings_.databasePassword())
{
}

QString Session::programFile(const QString& name) const
{
    return QDir(programDir_).filePath(name);
}

} // namespace orlimet

#include "DataFileBuilder.h"

#include "Database.h"
#include "SchemaVersion.h"

#include <QFile>
#include <QFileInfo>

namespace orlimet {

bool createDataFile(const QString& path, const QString& key, const QStringList& scriptPaths, QString* error)
{
    auto failWith = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (QFileInfo::exists(path))
        return failWith(QStringLiteral("file already exists: %1").arg(path));

    QStringList scripts;
    for (const QString& scriptPath : scriptPaths) {
        QFile f(scriptPath);
        if (!f.open(QIODevice::ReadOnly))
            return failWith(QStringLiteral("cannot read %1: %2").arg(scriptPath, f.errorString()));
        scripts << QString::fromUtf8(f.readAll());
    }

    bool ok = false;
    QString why;
    {
        Database db;
        if (db.create(path, key, &why)) {
            ok = db.transaction([&] {
                for (const QString& script : scripts)
                    if (!db.execScript(script, &why))
                        return false;
                const DbResult format = db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kDataFileFormat));
                why = format.error;
                return format.ok;
            }, &why);
        }
    }
    if (!ok) {
        QFile::remove(path);
        return failWith(why);
    }
    return true;
}

} // namespace orlimet

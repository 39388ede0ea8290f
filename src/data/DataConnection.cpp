#include "DataConnection.h"

#include "DataFileCheck.h"
#include "DataFileProblems.h"

#include <QDir>
#include <QFileInfo>

namespace orlimet {

DataConnection::DataConnection(const QString& dataFilePath, const QString& key)
    : path_(dataFilePath), key_(key)
{
}

bool DataConnection::openConnection(QString* error)
{
    db_.reset();
    // The engine would key the file with nothing and answer "not an error".
    if (key_.isEmpty()) {
        if (error)
            *error = emptyPasswordText();
        return false;
    }
    openedWithFallback_ = false;
    db_ = std::make_unique<Database>();
    db_->setUpgradeCopyFolder(QFileInfo(path_).dir().filePath(backupFolderName()));
    db_->setUpgradeAllowed(upgradeAllowed_);
    db_->setProgress(progress_);
    const auto open = [this](const QString& key, QString* why) {
        return readOnly_ ? db_->openReadOnly(path_, key, why) : db_->open(path_, key, why);
    };
    QString why;
    if (open(key_, &why))
        return true;
    if (!fallbackKey_.isEmpty() && fallbackKey_ != key_ && Database::isWrongKeyError(why) && open(fallbackKey_, nullptr)) {
        openedWithFallback_ = true;
        return true;
    }
    db_.reset();
    if (error)
        *error = why;
    return false;
}

bool DataConnection::rekey(const QString& key, QString* error)
{
    if (!ensureConnection(error) || !db_->rekey(key, error))
        return false;
    key_ = key;
    openedWithFallback_ = false;
    return true;
}

bool DataConnection::ensureConnection(QString* error)
{
    return isOpen() || openConnection(error);
}

void DataConnection::close()
{
    db_.reset();
}

Database& DataConnection::db()
{
    if (!db_)
        db_ = std::make_unique<Database>(); // closed: its statements fail with a message
    return *db_;
}

DbResult DataConnection::exec(const QString& sql, const QVariantList& params)
{
    QString error;
    if (!ensureConnection(&error)) {
        DbResult r;
        r.error = error;
        return r;
    }
    return db_->exec(sql, params);
}

DbResult DataConnection::run(const QString& sql, const QVariantList& params)
{
    DbResult r = exec(sql, params);
    r.orThrow();
    return r;
}

Statement DataConnection::prepare(const QString& sql)
{
    QString error;
    if (!ensureConnection(&error))
        throw DataError(error);
    return db_->prepare(sql);
}

bool DataConnection::transaction(const std::function<bool()>& body, QString* error)
{
    if (!ensureConnection(error))
        return false;
    return db_->transaction(body, error);
}

bool DataConnection::backupTo(const QString& path, QString* error)
{
    if (!ensureConnection(error))
        return false;
    // A copy of a file still on the public password is a copy of an old file.
    return db_->backupTo(path, openedWithFallback_ ? fallbackKey_ : key_, error);
}

QString DataConnection::problemOf(const QString& path) const
{
    const QString problem = dataFileProblem(path, key_);
    if (!problem.isEmpty() && !fallbackKey_.isEmpty() && Database::isWrongKeyError(problem))
        return dataFileProblem(path, fallbackKey_);
    return problem;
}

} // namespace orlimet

#include "DataConnection.h"

#include "DataFileProblems.h"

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
    db_ = std::make_unique<Database>();
    if (!db_->open(path_, key_, error)) {
        db_.reset();
        return false;
    }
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

bool DataConnection::transaction(const std::function<bool()>& body, QString* error)
{
    if (!ensureConnection(error))
        return false;
    return db_->transaction(body, error);
}

} // namespace orlimet

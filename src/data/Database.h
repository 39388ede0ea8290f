#pragma once
// A thin wrapper over SQLCipher's C API: one keyed connection, statements whose
// values are always bound parameters, and explicit transactions.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace orlimet {

// Thrown by the lookups and other helpers that cannot return a DbResult; carries
// the engine's own description, which is what the user is shown.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct DbResult {
    bool ok = false;
    QString error;                 // the engine's description when !ok
    std::vector<QVariantMap> rows; // column name -> value (qlonglong, double, QString, QByteArray or null)
    qint64 lastInsertId = 0;
    int changes = 0;

    bool empty() const { return rows.empty(); }
    // Column of the first row as text; empty text when there is no row or the value is null.
    QString firstText(const QString& column) const;
    // Throws DataError when the statement failed; returns itself otherwise.
    const DbResult& orThrow() const;
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file (never creates one), keys it, and proves the key by
    // reading: a wrong key fails here with "file is encrypted or is not a database".
    bool open(const QString& path, const QString& key, QString* error = nullptr);
    // Makes a new, empty, keyed file; fails when the file already exists.
    bool create(const QString& path, const QString& key, QString* error = nullptr);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // One statement; every value travels as a bound parameter (?1, ?2 ... or ?).
    DbResult exec(const QString& sql, const QVariantList& params = {});
    // Several statements without parameters (schema and reference data scripts).
    bool execScript(const QString& sql, QString* error = nullptr);

    bool begin(QString* error = nullptr);
    bool commit(QString* error = nullptr);
    bool rollback();
    bool inTransaction() const;
    // Runs body inside one transaction: commits when it returns true, rolls back
    // when it returns false or throws (the exception is passed on).
    bool transaction(const std::function<bool()>& body, QString* error = nullptr);

    // A consistent copy of the open file into a new file keyed with key (SQLite's
    // online backup, page by page). Fails when the target exists; a failed copy
    // leaves no target behind.
    bool backupTo(const QString& path, const QString& key, QString* error = nullptr);

    QString lastError() const { return lastError_; }
    sqlite3* handle() const { return db_; }

private:
    bool openWithFlags(const QString& path, const QString& key, int flags, QString* error);
    bool fail(const QString& message, QString* error);

    sqlite3* db_ = nullptr;
    QString lastError_;
};

} // namespace orlimet

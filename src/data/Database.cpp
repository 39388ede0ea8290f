#include "Database.h"

#include <sqlcipher/sqlite3.h>

#include <QFileInfo>

namespace orlimet {

QString DbResult::firstText(const QString& column) const
{
    if (rows.empty())
        return {};
    const QVariant v = rows.front().value(column);
    return v.isNull() ? QString() : v.toString();
}

const DbResult& DbResult::orThrow() const
{
    if (!ok)
        throw DataError(error);
    return *this;
}

Database::~Database()
{
    close();
}

void Database::close()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool Database::fail(const QString& message, QString* error)
{
    lastError_ = message;
    if (error)
        *error = message;
    return false;
}

bool Database::open(const QString& path, const QString& key, QString* error)
{
    return openWithFlags(path, key, SQLITE_OPEN_READWRITE, error);
}

bool Database::create(const QString& path, const QString& key, QString* error)
{
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("file already exists: %1").arg(path), error);
    return openWithFlags(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
}

bool Database::openWithFlags(const QString& path, const QString& key, int flags, QString* error)
{
    close();
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return fail(msg, error);
    }
    const QByteArray k = key.toUtf8();
    rc = sqlite3_key(db, k.constData(), k.size());
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        return fail(msg, error);
    }
    db_ = db;

    // Plain SQLite would accept the key and write clear text: insist on the cipher.
    DbResult cipher = exec(QStringLiteral("PRAGMA cipher_version"));
    if (!cipher.ok || cipher.empty()) {
        close();
        return fail(QStringLiteral("the database engine has no encryption support"), error);
    }
    // The key is only checked when the file is read.
    DbResult probe = exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!probe.ok) {
        close();
        return fail(probe.error, error);
    }
    // A file without write permission opens read-only without a word; say so now
    // rather than at the first save.
    if ((flags & SQLITE_OPEN_READWRITE) && sqlite3_db_readonly(db_, "main") == 1) {
        close();
        return fail(QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)), error);
    }
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    return true;
}

namespace {

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        return;
    case QMetaType::ULongLong:
        sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(v.toULongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), b.size(), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), t.size(), SQLITE_TRANSIENT);
        return;
    }
    }
}

QVariant columnValue(sqlite3_stmt* stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt, col)));
    }
    case SQLITE_BLOB: {
        const char* p = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        return QVariant(QByteArray(p, sqlite3_column_bytes(stmt, col)));
    }
    default:
        return QVariant();
    }
}

} // namespace

DbResult Database::exec(const QString& sql, const QVariantList& params)
{
    DbResult result;
    if (!db_) {
        result.error = QStringLiteral("the data file is not open");
        lastError_ = result.error;
        return result;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, text.constData(), text.size(), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        result.error = QString::fromUtf8(sqlite3_errmsg(db_));
        lastError_ = result.error;
        sqlite3_finalize(stmt);
        return result;
    }
    if (sqlite3_bind_parameter_count(stmt) != params.size()) {
        result.error = QStringLiteral("statement expects %1 parameters, got %2")
                           .arg(sqlite3_bind_parameter_count(stmt)).arg(params.size());
        lastError_ = result.error;
        sqlite3_finalize(stmt);
        return result;
    }
    for (int i = 0; i < params.size(); ++i)
        bindValue(stmt, i + 1, params.at(i));

    const int columns = sqlite3_column_count(stmt);
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names << QString::fromUtf8(sqlite3_column_name(stmt, c));

    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantMap row;
        for (int c = 0; c < columns; ++c)
            row.insert(names.at(c), columnValue(stmt, c));
        result.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        result.error = QString::fromUtf8(sqlite3_errmsg(db_));
        lastError_ = result.error;
        result.rows.clear();
        sqlite3_finalize(stmt);
        return result;
    }
    sqlite3_finalize(stmt);
    result.ok = true;
    result.lastInsertId = sqlite3_last_insert_rowid(db_);
    result.changes = sqlite3_changes(db_);
    return result;
}

bool Database::execScript(const QString& sql, QString* error)
{
    if (!db_)
        return fail(QStringLiteral("the data file is not open"), error);
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString msg = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        return fail(msg, error);
    }
    return true;
}

bool Database::begin(QString* error)
{
    DbResult r = exec(QStringLiteral("BEGIN IMMEDIATE"));
    return r.ok ? true : fail(r.error, error);
}

bool Database::commit(QString* error)
{
    DbResult r = exec(QStringLiteral("COMMIT"));
    return r.ok ? true : fail(r.error, error);
}

bool Database::rollback()
{
    if (!inTransaction())
        return true;
    return exec(QStringLiteral("ROLLBACK")).ok;
}

bool Database::inTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

bool Database::transaction(const std::function<bool()>& body, QString* error)
{
    if (!begin(error))
        return false;
    bool done = false;
    try {
        done = body();
    } catch (...) {
        rollback();
        throw;
    }
    if (!done) {
        const QString why = lastError_;
        rollback();
        if (error)
            *error = why;
        return false;
    }
    if (!commit(error)) {
        rollback();
        return false;
    }
    return true;
}

} // namespace orlimet

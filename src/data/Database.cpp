#include "Database.h"

#include "ReportVersionRows.h"

#include <QLockFile>

#include "DataFileCheck.h"
#include "SchemaVersion.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstring>

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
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

bool Database::openReadOnly(const QString& path, const QString& key, QString* error)
{
    return openWithFlags(path, key, SQLITE_OPEN_READONLY, error);
}

bool Database::create(const QString& path, const QString& key, QString* error)
{
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("file already exists: %1").arg(path), error);
    return openWithFlags(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
}

namespace {

// Text columns compare without letter case by Unicode rules; SQLite's own NOCASE folds
// A-Z only, so "Ölaf" and "ölaf" would be two users. Ordering is that of the folded
// UTF-8 bytes, which for text without cased letters is SQLite's own order.
int unicodeNoCase(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const QByteArray fa = QString::fromUtf8(static_cast<const char*>(a), lengthA).toCaseFolded().toUtf8();
    const QByteArray fb = QString::fromUtf8(static_cast<const char*>(b), lengthB).toCaseFolded().toUtf8();
    const int common = std::min(fa.size(), fb.size());
    const int c = std::memcmp(fa.constData(), fb.constData(), size_t(common));
    if (c != 0)
        return c;
    return int(fa.size() - fb.size());
}

} // namespace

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
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, unicodeNoCase, nullptr);
    // Another program writing the file holds its lock for a moment: wait for it rather
    // than fail at once with "database is locked".
    sqlite3_busy_timeout(db, 5000);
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
    // A file of a newer program is refused before anything is written to it.
    const std::optional<int> stored = formatNumber();
    const int format = stored.value_or(0);
    if (format > kDataFileFormat) {
        close();
        return fail(newerFormatError(format), error);
    }
    // This program never writes a negative format: such a file was made elsewhere.
    if (format < 0) {
        close();
        return fail(unknownFormatError(format), error);
    }
    // Only a complete data file of this program is upgraded: opening an empty or foreign
    // file (to find out what it is) must not write to it, nor may a command that only reads.
    if ((flags & SQLITE_OPEN_READWRITE) && stored && format < kDataFileFormat && upgradeAllowed_
        && holdsDataFileTables()) {
        QString why;
        const bool upgraded = upgradeOnce(path, key, &why);
        progress_ = {}; // told about the upgrade only, not about later backups
        if (!upgraded) {
            close();
            return fail(upgradeError(why), error);
        }
    }
    progress_ = {};
    return true;
}

std::optional<int> Database::formatNumber()
{
    const DbResult r = exec(QStringLiteral("PRAGMA user_version"));
    if (!r.ok || r.empty())
        return std::nullopt;
    return r.rows.front().first().toInt();
}

bool Database::upgradeOnce(const QString& path, const QString& key, QString* why)
{
    // One copy of the program upgrades at a time: a second start meanwhile waits for it
    // and then finds the file up to date, rather than making a second safety copy.
    QLockFile lock(path + QStringLiteral(".upgrade.lock"));
    lock.setStaleLockTime(0); // a long upgrade is no stale lock; only a dead process leaves one
    if (!lock.tryLock(kUpgradeWaitMs)) {
        *why = QStringLiteral("another program is upgrading the data file; open it again when it has finished");
        return false;
    }
    // Read again under the lock: another program may have finished the upgrade meanwhile.
    const std::optional<int> now = formatNumber();
    if (!now) {
        *why = lastError_;
        return false;
    }
    const int format = *now;
    if (format >= kDataFileFormat)
        return true;
    if (format < 0) {
        *why = unknownFormatError(format);
        return false;
    }
    if (!upgradeCopyFolder_.isEmpty()) {
        // The figures in the old file stay safe whatever the upgrade does. The copy is
        // written under a temporary name, so a killed copy never looks like a finished one.
        QString failure;
        const QString copy = upgradeSafetyCopyPath(upgradeCopyFolder_, format, QDateTime::currentDateTime());
        const QString part = copy + QStringLiteral(".part");
        if (!platform::makeOwnerOnlyFolder(upgradeCopyFolder_) || QFileInfo::exists(copy) || !backupTo(part, key, &failure)
            || !QFile::rename(part, copy)) {
            QFile::remove(part);
            *why = QStringLiteral("no safety copy before upgrading the data file: %1 %2")
                       .arg(QDir::toNativeSeparators(copy), failure);
            return false;
        }
    }
    if (!upgrade(format)) {
        *why = QStringLiteral("the data file could not be upgraded: %1").arg(lastError_);
        return false;
    }
    return true;
}

bool Database::upgrade(int from)
{
    // Files made before the Unicode collation have indexes in SQLite's order.
    if (from < 1) {
        if (progress_) {
            progress_(QStringLiteral("正在重建数据文件的索引"), 0, 0);
            // The engine calls back every so many steps: the window keeps painting.
            sqlite3_progress_handler(
                db_, 100000,
                [](void* self) {
                    static_cast<Database*>(self)->progress_(QStringLiteral("正在重建数据文件的索引"), 0, 0);
                    return 0;
                },
                this);
        }
        const bool rebuilt = exec(QStringLiteral("REINDEX NOCASE")).ok;
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        if (!rebuilt)
            return false;
    }
    // The new versions and the format number land together or not at all, so a failed
    // upgrade is simply tried again at the next opening.
    QString failure;
    const bool done = transaction(
        [&] {
            if (from < 2 && !addLaterReportVersions(*this))
                return false;
            return exec(QStringLiteral("PRAGMA user_version = %1").arg(kDataFileFormat)).ok;
        },
        &failure);
    if (!done && !failure.isEmpty())
        lastError_ = failure;
    return done;
}

bool Database::holdsDataFileTables()
{
    const QStringList names = dataFileTables();
    QVariantList params;
    QStringList marks;
    for (const QString& n : names) {
        params << n;
        marks << QStringLiteral("?");
    }
    const DbResult r = exec(QStringLiteral("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND name IN (%1)")
                                .arg(marks.join(QLatin1Char(','))),
                            params);
    return r.ok && r.firstText(QStringLiteral("n")).toInt() == names.size();
}

bool Database::rekey(const QString& key, QString* error)
{
    if (!db_)
        return fail(QStringLiteral("the data file is not open"), error);
    const QByteArray k = key.toUtf8();
    if (key.isEmpty() || sqlite3_rekey(db_, k.constData(), k.size()) != SQLITE_OK)
        return fail(QString::fromUtf8(sqlite3_errmsg(db_)), error);
    const DbResult probe = exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    return probe.ok || fail(probe.error, error);
}

bool Database::isWrongKeyError(const QString& error)
{
    return error == QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB));
}

bool Database::backupTo(const QString& path, const QString& key, QString* error)
{
    if (!db_)
        return fail(QStringLiteral("the data file is not open"), error);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return fail(QStringLiteral("cannot replace %1").arg(path), error);
    Database target;
    if (!target.create(path, key, error))
        return false;
    // A copy of the data file is the owner's alone, from before its first page.
    platform::makeOwnerOnly(path);
    QString failure;
    sqlite3_backup* backup = sqlite3_backup_init(target.db_, "main", db_, "main");
    if (!backup) {
        failure = QString::fromUtf8(sqlite3_errmsg(target.db_));
    } else {
        // In steps, so that a copy of a large file can say how far it is.
        int rc = SQLITE_OK;
        while (rc == SQLITE_OK) {
            rc = sqlite3_backup_step(backup, kCopyPagesPerStep);
            if (progress_)
                progress_(QStringLiteral("正在保存数据文件的安全副本"),
                          sqlite3_backup_pagecount(backup) - sqlite3_backup_remaining(backup),
                          sqlite3_backup_pagecount(backup));
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            failure = QString::fromUtf8(sqlite3_errstr(rc));
    }
    target.close();
    if (!failure.isEmpty()) {
        QFile::remove(path);
        return fail(failure, error);
    }
    return true;
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_)
{
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

void Statement::fail() const
{
    throw DataError(QString::fromUtf8(sqlite3_errmsg(db_)));
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        fail();
}

void Statement::bind(int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        check(sqlite3_bind_null(stmt_, index));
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
        check(sqlite3_bind_int64(stmt_, index, v.toLongLong()));
        return;
    case QMetaType::ULongLong:
        check(sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(v.toULongLong())));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        check(sqlite3_bind_double(stmt_, index, v.toDouble()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        check(sqlite3_bind_blob(stmt_, index, b.constData(), b.size(), SQLITE_TRANSIENT));
        return;
    }
    default:
        bind(index, v.toString().toUtf8());
        return;
    }
}

void Statement::bind(int index, const QByteArray& utf8Text)
{
    check(sqlite3_bind_text(stmt_, index, utf8Text.constData(), utf8Text.size(), SQLITE_TRANSIENT));
}

void Statement::bind(int index, int value)
{
    check(sqlite3_bind_int(stmt_, index, value));
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(stmt_);
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

int Statement::columnInt(int column) const
{
    return sqlite3_column_int(stmt_, column);
}

QString Statement::columnText(int column) const
{
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column)) : QString();
}

QVariant Statement::columnValue(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT:
        return QVariant(columnText(column));
    case SQLITE_BLOB: {
        const char* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return QVariant(QByteArray(p, sqlite3_column_bytes(stmt_, column)));
    }
    default:
        return QVariant();
    }
}

Statement Database::prepare(const QString& sql)
{
    if (!db_)
        throw DataError(QStringLiteral("the data file is not open"));
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, text.constData(), text.size(), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw DataError(QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    return Statement(db_, stmt);
}

DbResult Database::exec(const QString& sql, const QVariantList& params)
{
    DbResult result;
    try {
        Statement stmt = prepare(sql);
        if (stmt.parameterCount() != params.size())
            throw DataError(QStringLiteral("statement expects %1 parameters, got %2")
                                .arg(stmt.parameterCount()).arg(params.size()));
        for (int i = 0; i < params.size(); ++i)
            stmt.bind(i + 1, params.at(i));

        const int columns = stmt.columnCount();
        QStringList names;
        for (int c = 0; c < columns; ++c)
            names << stmt.columnName(c);
        while (stmt.step()) {
            QVariantMap row;
            for (int c = 0; c < columns; ++c)
                row.insert(names.at(c), stmt.columnValue(c));
            result.rows.push_back(std::move(row));
        }
    } catch (const DataError& e) {
        result.rows.clear();
        result.error = e.message();
        lastError_ = result.error;
        return result;
    }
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

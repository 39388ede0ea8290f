#pragma once
// A thin wrapper over SQLCipher's C API: one keyed connection, statements whose
// values are always bound parameters, explicit transactions and the online backup.
// Nothing outside this layer sees the engine's handle.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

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

// One prepared statement, for loops that run a statement per row without building
// a row map each time. Every failure throws DataError with the engine's description.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Parameters count from 1.
    void bind(int index, const QVariant& value);
    void bind(int index, const QByteArray& utf8Text);
    void bind(int index, int value);
    int parameterCount() const;
    // True while there is a row.
    bool step();
    // Ready to run again; the bindings stay until replaced.
    void reset();

    // Columns count from 0.
    int columnCount() const;
    QString columnName(int column) const;
    int columnInt(int column) const;
    QString columnText(int column) const; // empty when null
    QVariant columnValue(int column) const; // qlonglong, double, QString, QByteArray or null

private:
    friend class Database;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    void check(int rc) const;
    [[noreturn]] void fail() const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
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
    // Opens for reading only: nothing is ever written to the file (no upgrade either; a
    // file of an older format is read as it is).
    bool openReadOnly(const QString& path, const QString& key, QString* error = nullptr);
    // Makes a new, empty, keyed file; fails when the file already exists.
    bool create(const QString& path, const QString& key, QString* error = nullptr);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // A statement to bind and step; throws DataError when it does not compile or the
    // file is not open.
    Statement prepare(const QString& sql);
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

    // A consistent copy of the open file (SQLite's online backup, page by page) into
    // a new file at path keyed with key, while this connection stays usable. A file
    // already there is replaced; a failed copy leaves no file behind.
    bool backupTo(const QString& path, const QString& key, QString* error = nullptr);
    // Re-keys the open file in place (every page rewritten with the new key, in one
    // transaction of the engine); the connection goes on with the new key.
    bool rekey(const QString& key, QString* error = nullptr);
    // Whether an open failed for the key (or for bytes that are no database at all: the
    // engine cannot tell the two apart).
    static bool isWrongKeyError(const QString& error);

    QString lastError() const { return lastError_; }

    // When set, opening a data file of an older format first keeps a copy of it in
    // this folder and refuses to open when the copy cannot be made; when empty (a file
    // only being checked) the upgrade runs without a copy.
    void setUpgradeCopyFolder(const QString& folder) { upgradeCopyFolder_ = folder; }
    // Told during the long steps of an upgrade (the safety copy page by page, the index
    // rebuild): what is being done, and how far (total 0: no measure), so a window can show
    // it rather than a screen that does not answer for a minute.
    using Progress = std::function<void(const QString& step, qint64 done, qint64 total)>;
    void setProgress(Progress progress) { progress_ = std::move(progress); }
    // Whether opening a file of an older format upgrades it (not for a command that only
    // reads: such a file is read as it is).
    void setUpgradeAllowed(bool allowed) { upgradeAllowed_ = allowed; }
    // Brings a data file of format `from` to the present one (see SchemaVersion.h); false
    // (lastError) when a step fails, the file then keeping its format.
    bool upgrade(int from);

private:
    bool openWithFlags(const QString& path, const QString& key, int flags, QString* error);
    bool holdsDataFileTables();
    // The file's format number (the engine's user_version); nullopt when it cannot be read.
    std::optional<int> formatNumber();
    // Under the upgrade lock: the safety copy, then the upgrade, unless another program
    // finished it meanwhile. False with *why when the file cannot be brought up to date.
    bool upgradeOnce(const QString& path, const QString& key, QString* why);
    static constexpr int kUpgradeWaitMs = 15000;
    static constexpr int kCopyPagesPerStep = 1024;
    bool fail(const QString& message, QString* error);

    sqlite3* db_ = nullptr;
    QString lastError_;
    QString upgradeCopyFolder_;
    bool upgradeAllowed_ = true;
    Progress progress_;
};

} // namespace orlimet

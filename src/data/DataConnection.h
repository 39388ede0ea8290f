#pragma once
// The one shared connection to the data file financialForm.mdb in the data folder.
#include "Database.h"

#include <memory>

namespace orlimet {

class DataConnection {
public:
    // key: the database password from the settings.
    DataConnection(const QString& dataFilePath, const QString& key);

    static QString fileName() { return QStringLiteral("financialForm.mdb"); }
    // The folder beside the data file that holds its backup and safety copies.
    static QString backupFolderName() { return QStringLiteral("备份"); }
    const QString& path() const { return path_; }

    // Replaces any previous connection with a fresh one.
    bool openConnection(QString* error = nullptr);
    // Opens the connection when it is not open; every data access starts here.
    bool ensureConnection(QString* error = nullptr);
    // Close and reopen with the same settings (backup and restore copy the file between).
    void close();
    bool reopen(QString* error = nullptr) { return openConnection(error); }
    bool isOpen() const { return db_ && db_->isOpen(); }

    // The open database; call ensureConnection first.
    Database& db();

    // ensureConnection, then the statement; a failed open comes back as the result's error.
    DbResult exec(const QString& sql, const QVariantList& params = {});
    // The stores' way: like exec, but a failed open or statement throws DataError.
    DbResult run(const QString& sql, const QVariantList& params = {});
    // ensureConnection, then the prepared statement; throws DataError when either fails.
    Statement prepare(const QString& sql);
    // ensureConnection, then body in one transaction (see Database::transaction).
    bool transaction(const std::function<bool()>& body, QString* error = nullptr);

    // ensureConnection, then a consistent copy of the open file into a new file keyed
    // like this one (online backup: no need to close the connection).
    bool backupTo(const QString& path, QString* error = nullptr);
    // Empty text when the file would open as a data file with this connection's key;
    // otherwise what is wrong with it (see dataFileProblem).
    QString problemOf(const QString& path) const;

    void setKey(const QString& key) { key_ = key; }
    // False for a user of the file that only reads it: a file of an older format is then
    // read as it is, never upgraded or copied.
    void setUpgradeAllowed(bool allowed) { upgradeAllowed_ = allowed; }
    // Told how an upgrade at the next opening goes (see Database::setProgress).
    void setUpgradeProgress(Database::Progress progress) { progress_ = std::move(progress); }
    // The key the file is opened with (the engine's form); handed to the engine only.
    const QString& key() const { return key_; }
    // A second key tried when the first does not open the file: the public password of
    // older files, which the program then replaces by the file's own key.
    void setFallbackKey(const QString& key) { fallbackKey_ = key; }
    // The open file was keyed with the fallback key.
    bool openedWithFallbackKey() const { return isOpen() && openedWithFallback_; }
    // Read only from the next opening on: the file is never written (a tool that only
    // reads it), not even upgraded.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Re-keys the open file with key, which then is this connection's key.
    bool rekey(const QString& key, QString* error = nullptr);

private:
    bool upgradeAllowed_ = true;
    Database::Progress progress_;
    QString path_;
    QString key_;
    QString fallbackKey_;
    bool openedWithFallback_ = false;
    bool readOnly_ = false;
    std::unique_ptr<Database> db_;
};

} // namespace orlimet

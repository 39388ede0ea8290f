#pragma once
// The process-wide values of a running program, handed to every window by reference.
#include "DataConnection.h"
#include "DataFolders.h"
#include "KeyStore.h"
#include "Settings.h"

#include <QDate>
#include <QString>

#include <functional>

namespace orlimet {

class Session {
public:
    // programDir: the folder the program runs from and keeps its data in (a portable
    // program; tests pass a temporary one).
    explicit Session(const QString& programDir);
    // The folders a started program resolved (see DataFolders).
    explicit Session(const DataFolders& folders);
    // A data file and settings named outright; programDir still finds the templates.
    Session(const QString& programDir, const QString& dataFilePath, const Settings& settings);

    // Templates and help (read only).
    const QString& programDir() const { return programDir_; }
    // A file of the program folder, such as a template or a help file.
    QString programFile(const QString& name) const;
    // The folder of the data file, its backup folder, verification files and settings.
    const QString& dataDir() const { return dataDir_; }
    QString dataFolderFile(const QString& name) const;

    Settings& settings() { return settings_; }
    DataConnection& connection() { return connection_; }
    // Where this installation keeps the keys of its data files.
    KeyStore& keyStore() { return *keys_; }
    // The data file is keyed with a password of the settings, not a key of its own.
    bool keyedBySettings() const { return !settings_.databasePassword().isEmpty(); }
    // Keys the connection the installation's way: the settings' password when one is set
    // on purpose; else the stored key of the data file, with the public password of older
    // files to fall back on; else the public password (a file not yet given its own key).
    void chooseKey();
    // Another key store (tests); the key is chosen again.
    void setKeyStore(std::shared_ptr<KeyStore> keys)
    {
        keys_ = std::move(keys);
        chooseKey();
    }
    // The open data file is keyed with the public password of older files.
    bool onPublicPassword() const;

    QString currentUser;         // the name as typed at the successful login
    QString currentUserType;     // "1" ordinary taxpayer, "0" tax officer

    // Today's date as the program's logic sees it (the year box, the default period);
    // the system clock unless a test sets a fixed day.
    std::function<QDate()> clock = [] { return QDate::currentDate(); };
    QDate today() const { return clock(); }

private:
    QString programDir_;
    QString dataDir_;
    Settings settings_;
    std::shared_ptr<KeyStore> keys_;
    DataConnection connection_;
};

} // namespace orlimet

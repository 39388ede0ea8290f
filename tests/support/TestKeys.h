#pragma once
// The keys of the tests' data files. Once per process: the configuration folder (where
// key files go) moves to a temporary folder, the keyring is left out, and every Session
// uses a key store in which each data file has the tests' key unless a test stored
// another for it. Programs the tests run (orlimet-tool) find the key in a key file.
#include "data/KeyStore.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>

namespace orlimet::testkeys {

// Every data file's key unless a test stored another; stores what it is given.
class AnyFileKeyStore : public KeyStore {
public:
    std::optional<QByteArray> load(const QString& dataFile) override;
    bool store(const QString& dataFile, const QByteArray& key, QString* error) override;
    std::map<QString, QByteArray> stored;
};

void install();

// For its lifetime, Sessions use the installation's own key store (key files, no
// keyring) under a temporary home's configuration folder.
class InstallationKeysUnderTemporaryHome {
public:
    InstallationKeysUnderTemporaryHome();
    ~InstallationKeysUnderTemporaryHome();
    QString keyFolder() const;
    QString home() const;

private:
    QTemporaryDir home_;
    QByteArray savedConfig_;
};
// The tests' key: 32 fixed bytes, and the engine's form of it.
QByteArray rawKey();
QString engineKey();
// Writes the key file for a data file, so a program run by the test finds its key.
void writeKeyFile(const QString& dataFile, const QByteArray& key = rawKey());

} // namespace orlimet::testkeys

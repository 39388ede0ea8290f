#pragma once
// Where this installation keeps the keys of its data files: the desktop keyring (the
// Secret Service, through QtKeychain) where one answers, else a key file only its owner
// may read in the user's configuration folder, never beside the data file. A data file
// is known by its full path. Tests use a key store of their own or "no keyring" (see
// defaultKeyStore), so they never talk to D-Bus.
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace orlimet {

class KeyStore {
public:
    virtual ~KeyStore() = default;
    // The stored key of the data file; nothing when none is stored (or none can be read).
    virtual std::optional<QByteArray> load(const QString& dataFile) = 0;
    // Keeps the key of the data file, replacing an older one; false with *error when it
    // could not be kept.
    virtual bool store(const QString& dataFile, const QByteArray& key, QString* error) = 0;
};

// The name a data file is known by: its canonical full path (a new file: its clean
// absolute path).
QString keyIdOf(const QString& dataFile);

// One key file per data file in folder (0700), each 0600 holding the key as 64 hex
// digits. A key file that others may read or that is a link is not used.
class KeyFileStore : public KeyStore {
public:
    explicit KeyFileStore(const QString& folder);
    std::optional<QByteArray> load(const QString& dataFile) override;
    bool store(const QString& dataFile, const QByteArray& key, QString* error) override;
    QString keyFileOf(const QString& dataFile) const;
    const QString& folder() const { return folder_; }

private:
    QString folder_;
};

// The desktop keyring through QtKeychain. Each call waits at most timeoutMs for an
// answer; a keyring that did not answer once is not asked again in this process.
class KeyringStore : public KeyStore {
public:
    explicit KeyringStore(int timeoutMs = 4000);
    std::optional<QByteArray> load(const QString& dataFile) override;
    bool store(const QString& dataFile, const QByteArray& key, QString* error) override;

private:
    int timeoutMs_;
};

// The installation's way: a key file found first (it was written because the keyring
// refused), then the keyring; a new key goes to the keyring, else to a key file.
class InstallationKeyStore : public KeyStore {
public:
    InstallationKeyStore(std::unique_ptr<KeyStore> keyring, std::unique_ptr<KeyFileStore> files);
    std::optional<QByteArray> load(const QString& dataFile) override;
    bool store(const QString& dataFile, const QByteArray& key, QString* error) override;

private:
    std::unique_ptr<KeyStore> keyring_; // may be null: no keyring
    std::unique_ptr<KeyFileStore> files_;
};

// The folder of the key files: <configuration folder>/Orlimet/keys (XDG_CONFIG_HOME,
// else ~/.config, on Linux).
QString defaultKeyFolder();
// The installation's key store. The keyring is left out when ORLIMET_KEYRING is "off"
// (tests, machines without a desktop session).
std::shared_ptr<KeyStore> defaultKeyStore();
// Tests: the key store every Session made from now on uses (null: the installation's again).
void overrideDefaultKeyStore(std::shared_ptr<KeyStore> store);

} // namespace orlimet

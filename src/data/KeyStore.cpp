#include "KeyStore.h"

#include "DataFileKey.h"
#include "common/WholeFile.h"
#include "platform/FileSystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orlimet {

QString keyIdOf(const QString& dataFile)
{
    const QFileInfo info(dataFile);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

KeyFileStore::KeyFileStore(const QString& folder)
    : folder_(folder)
{
}

QString KeyFileStore::keyFileOf(const QString& dataFile) const
{
    // The path itself would say where the data lies; its hash names the file.
    const QByteArray id = QCryptographicHash::hash(keyIdOf(dataFile).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(folder_).filePath(QString::fromLatin1(id.left(32)) + QStringLiteral(".key"));
}

std::optional<QByteArray> KeyFileStore::load(const QString& dataFile)
{
    const QString path = keyFileOf(dataFile);
    if (!platform::isOwnerOnly(path))
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DataFileKey::fromHex(f.read(4096));
}

bool KeyFileStore::store(const QString& dataFile, const QByteArray& key, QString* error)
{
    if (!platform::makeOwnerOnlyFolder(folder_) || !platform::makeOwnerOnly(folder_)) {
        *error = QStringLiteral("无法建立密钥文件夹“%1”").arg(QDir::toNativeSeparators(folder_));
        return false;
    }
    QString why;
    const QString path = keyFileOf(dataFile);
    if (!writeOwnerOnlyFile(path, DataFileKey::hexText(key) + '\n', &why)) {
        *error = QStringLiteral("无法写入密钥文件“%1”：%2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    return true;
}

InstallationKeyStore::InstallationKeyStore(std::unique_ptr<KeyStore> keyring, std::unique_ptr<KeyFileStore> files)
    : keyring_(std::move(keyring)), files_(std::move(files))
{
}

std::optional<QByteArray> InstallationKeyStore::load(const QString& dataFile)
{
    if (std::optional<QByteArray> key = files_->load(dataFile))
        return key;
    return keyring_ ? keyring_->load(dataFile) : std::nullopt;
}

bool InstallationKeyStore::store(const QString& dataFile, const QByteArray& key, QString* error)
{
    QString ignored;
    if (keyring_ && keyring_->store(dataFile, key, &ignored)) {
        // An older key file would be found first and shadow the new key.
        QFile::remove(files_->keyFileOf(dataFile));
        return true;
    }
    return files_->store(dataFile, key, error);
}

QString defaultKeyFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Orlimet/keys"));
}

namespace {
std::shared_ptr<KeyStore>& overridden()
{
    static std::shared_ptr<KeyStore> store;
    return store;
}
} // namespace

void overrideDefaultKeyStore(std::shared_ptr<KeyStore> store)
{
    overridden() = std::move(store);
}

std::shared_ptr<KeyStore> defaultKeyStore()
{
    if (overridden())
        return overridden();
    std::unique_ptr<KeyStore> keyring;
    if (qgetenv("ORLIMET_KEYRING") != "off")
        keyring = std::make_unique<KeyringStore>();
    return std::make_shared<InstallationKeyStore>(std::move(keyring), std::make_unique<KeyFileStore>(defaultKeyFolder()));
}

} // namespace orlimet

#include "TestKeys.h"

#include "data/DataFileKey.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orlimet::testkeys {

std::optional<QByteArray> AnyFileKeyStore::load(const QString& dataFile)
{
    const auto it = stored.find(keyIdOf(dataFile));
    return it != stored.end() ? it->second : rawKey();
}

bool AnyFileKeyStore::store(const QString& dataFile, const QByteArray& key, QString*)
{
    stored[keyIdOf(dataFile)] = key;
    return true;
}

QByteArray rawKey()
{
    return QByteArray::fromHex("0f1e2d3c4b5a69788796a5b4c3d2e1f00112233445566778899aabbccddeeff0");
}

QString engineKey()
{
    return DataFileKey::engineText(rawKey());
}

void install()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static QTemporaryDir config;
    if (!config.isValid())
        ADD_FAILURE() << "cannot make a temporary configuration folder";
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("ORLIMET_KEYRING", "off");
    overrideDefaultKeyStore(std::make_shared<AnyFileKeyStore>());
}

InstallationKeysUnderTemporaryHome::InstallationKeysUnderTemporaryHome()
{
    install();
    savedConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(".config")));
    overrideDefaultKeyStore(nullptr);
}

InstallationKeysUnderTemporaryHome::~InstallationKeysUnderTemporaryHome()
{
    qputenv("XDG_CONFIG_HOME", savedConfig_);
    overrideDefaultKeyStore(std::make_shared<AnyFileKeyStore>());
}

QString InstallationKeysUnderTemporaryHome::keyFolder() const
{
    return home_.filePath(".config/Orlimet/keys");
}

QString InstallationKeysUnderTemporaryHome::home() const
{
    return home_.path();
}

void writeKeyFile(const QString& dataFile, const QByteArray& key)
{
    install();
    QString error;
    if (!KeyFileStore(defaultKeyFolder()).store(dataFile, key, &error))
        ADD_FAILURE() << "cannot write the key file: " << error.toStdString();
}

} // namespace orlimet::testkeys

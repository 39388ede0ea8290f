#include "DataFileKeying.h"

#include "common/UiServices.h"
#include "common/WholeFile.h"
#include "data/DataConnection.h"
#include "data/DataFileKey.h"
#include "data/Database.h"
#include "data/DataErrors.h"
#include "data/Session.h"
#include "data/UserAccounts.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orlimet {

namespace {

QString backupFolderOf(Session& session)
{
    return QFileInfo(session.connection().path()).absoluteDir().filePath(DataConnection::backupFolderName());
}

// A copy of the file as it is, keyed with the new key, in 备份.
bool keepSafetyCopy(Session& session, const QString& newKey, const QDateTime& now, QString* error)
{
    const QString folder = backupFolderOf(session);
    if (!platform::makeOwnerOnlyFolder(folder)) {
        *error = QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString stem = QDir(folder).filePath(KeyTexts::safetyCopyPrefix() + now.toString(QStringLiteral("yyyyMMdd_HHmmss")));
    QString path = stem + QStringLiteral(".mdb");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("_%1.mdb").arg(n);
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    if (!session.connection().db().backupTo(part, newKey, error) || !commitFinishedFile(part, path, error)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace

std::optional<QByteArray> askRecoveryKey(UiServices& ui, const QString& file,
                                         const std::function<bool(const QString& engineKey)>& fits)
{
    for (;;) {
        const QString typed = ui.askText(KeyTexts::recoveryKeyCaption(), KeyTexts::askRecoveryKey(QDir::toNativeSeparators(file)));
        if (typed.isNull())
            return std::nullopt;
        const std::optional<QByteArray> key = DataFileKey::fromRecoveryText(typed);
        if (!key) {
            ui.message(KeyTexts::badRecoveryKey());
            continue;
        }
        if (fits(DataFileKey::engineText(*key)))
            return key;
        ui.message(KeyTexts::wrongRecoveryKey());
    }
}

bool openDataFile(Session& session, UiServices& ui, QString* error)
{
    DataConnection& connection = session.connection();
    QString why;
    if (connection.openConnection(&why)) {
        keepDataFilePrivate(session);
        return true;
    }
    // A password of the settings is the office's business: nothing to recover here.
    if (session.keyedBySettings() || !Database::isWrongKeyError(why) || !QFileInfo(connection.path()).isFile()) {
        if (error)
            *error = why;
        return false;
    }
    const QString usual = connection.key();
    const std::optional<QByteArray> key = askRecoveryKey(ui, connection.path(), [&](const QString& engineKey) {
        connection.setKey(engineKey);
        return connection.openConnection();
    });
    if (!key) {
        connection.setKey(usual);
        if (error)
            *error = why;
        return false;
    }
    QString notKept;
    if (!session.keyStore().store(connection.path(), *key, &notKept))
        ui.message(KeyTexts::keyNotKept() + QLatin1Char('\n') + notKept);
    keepDataFilePrivate(session);
    return true;
}

QString giveOwnKey(Session& session, UiServices& ui, bool atLogin, const QDateTime& now)
{
    if (!session.onPublicPassword())
        return QString();
    const bool users = UserAccounts::mayHoldUsers(session);
    if (users && !atLogin)
        return QString(); // an older file: at the first login, after a safety copy
    DataConnection& connection = session.connection();
    const QString path = connection.path();
    QByteArray key;
    if (const std::optional<QByteArray> stored = session.keyStore().load(path)) {
        // The place's key is known: an older copy was put there, or an earlier re-key
        // stopped after keeping the key.
        key = *stored;
    } else {
        key = DataFileKey::generate();
        QString why = QStringLiteral("没有可用的随机数");
        if (key.isEmpty() || !session.keyStore().store(path, key, &why)) {
            ui.message(KeyTexts::keyNotKept() + QLatin1Char('\n') + why);
            return QString();
        }
    }
    const QString engineKey = DataFileKey::engineText(key);
    QString why;
    if ((users && !keepSafetyCopy(session, engineKey, now, &why)) || !connection.rekey(engineKey, &why)) {
        ui.message(KeyTexts::notRekeyed() + QLatin1Char('\n') + why);
        return QString();
    }
    connection.setFallbackKey(Settings::defaultDatabasePassword());
    keepDataFilePrivate(session);
    return DataFileKey::recoveryText(key);
}

QString recoveryKeyOf(Session& session)
{
    if (session.keyedBySettings() || session.onPublicPassword())
        return QString();
    const std::optional<QByteArray> key = session.keyStore().load(session.connection().path());
    return key && DataFileKey::engineText(*key) == session.connection().key() ? DataFileKey::recoveryText(*key) : QString();
}

QString recoveryKeyAfterPassword(Session& session, UiServices& ui)
{
    const QString typed = ui.askText(KeyTexts::recoveryKeyCaption(), KeyTexts::askPassword(session.currentUser), true);
    if (typed.isNull())
        return QString();
    bool matches = false;
    runCommand(ui.errorReport(), [&] {
        matches = UserAccounts::checkPassword(session, session.currentUser, typed) == UserAccounts::PasswordCheck::Matches;
        if (!matches)
            ui.message(KeyTexts::wrongPassword());
    });
    return matches ? recoveryKeyOf(session) : QString();
}

QString recoveryKeyDocument(const QString& recoveryText, const QString& dataFile, const QDateTime& now)
{
    return QStringLiteral("Orlimet 数据文件的恢复密钥\r\n\r\n%1\r\n\r\n数据文件：%2\r\n日期：%3\r\n\r\n"
                          "持有数据文件和恢复密钥的人能读取其中的全部数据，请妥善保管。\r\n")
        .arg(recoveryText, QDir::toNativeSeparators(dataFile), now.toString(QStringLiteral("yyyy-MM-dd")));
}

void keepDataFilePrivate(Session& session)
{
    const QString path = session.connection().path();
    if (QFileInfo(path).isFile())
        platform::makeOwnerOnly(path);
    const QString backups = backupFolderOf(session);
    if (QFileInfo(backups).isDir())
        platform::makeOwnerOnly(backups);
}

} // namespace orlimet

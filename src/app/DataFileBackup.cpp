#include "DataFileBackup.h"

#include "common/UiServices.h"
#include "common/WholeFile.h"
#include "DataFileKeying.h"
#include "data/DataFileCheck.h"
#include "data/DataFileKey.h"
#include "data/Database.h"
#include "data/Session.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orlimet {

namespace {

void removeIfPresent(const QString& path)
{
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

} // namespace

DataFileBackup::DataFileBackup(Session& session, UiServices& ui)
    : session_(session), ui_(ui)
{
}

QString DataFileBackup::liveFile() const
{
    return session_.connection().path();
}

QString DataFileBackup::backupFolder() const
{
    // Beside the data file in use, wherever that lives.
    return QFileInfo(liveFile()).absoluteDir().filePath(folderName());
}

QString DataFileBackup::backupFile() const
{
    return QDir(backupFolder()).filePath(DataConnection::fileName());
}

QString DataFileBackup::safetyCopyFile(const QDateTime& moment) const
{
    return QDir(backupFolder())
        .filePath(QStringLiteral("恢复前备份_%1.mdb").arg(moment.toString(QStringLiteral("yyyyMMdd_HHmmss"))));
}

bool DataFileBackup::makeBackupFolder(QString* error)
{
    if (platform::makeOwnerOnlyFolder(backupFolder()) && platform::makeOwnerOnly(backupFolder()))
        return true;
    *error = QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(backupFolder()));
    return false;
}

bool DataFileBackup::backup()
{
    QString error;
    if (!makeBackupFolder(&error)) {
        ui_.message(BackupTexts::backupFailed() + QLatin1Char('\n') + error);
        return false;
    }
    const QString target = backupFile();
    const QString part = target + QStringLiteral(".part");
    DataConnection& connection = session_.connection();
    // The new copy is complete and sound before it takes the backup file's name.
    removeIfPresent(part);
    bool done = connection.backupTo(part, &error);
    if (done) {
        error = connection.problemOf(part);
        done = error.isEmpty();
    }
    done = done && commitFinishedFile(part, target, &error);
    if (!done) {
        removeIfPresent(part);
        ui_.message(BackupTexts::backupFailed() + QLatin1Char('\n') + error);
        return false;
    }
    ui_.message(BackupTexts::backedUp() + QLatin1Char('\n') + QDir::toNativeSeparators(target));
    return true;
}

bool DataFileBackup::keepSafetyCopy(QString* error)
{
    QString path = safetyCopyFile(now());
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = safetyCopyFile(now()).chopped(4) + QStringLiteral("_%1.mdb").arg(n);
    // Made like a backup: complete and synced under a temporary name before it takes
    // its own, so a kill never leaves an unusable file under a backup's name.
    const QString part = path + QStringLiteral(".part");
    removeIfPresent(part);
    DataConnection& connection = session_.connection();
    QString openError;
    bool done = true;
    if (connection.ensureConnection(&openError)) {
        done = connection.backupTo(part, error);
    } else if (QFileInfo::exists(liveFile())) {
        // A live file the engine cannot open is still the user's: keep its bytes.
        done = copyFileFresh(liveFile(), part, error) && platform::makeOwnerOnly(part, error);
    } else {
        path.clear(); // nothing to keep
    }
    if (!path.isEmpty())
        done = done && commitFinishedFile(part, path, error);
    if (!done) {
        removeIfPresent(part);
        return false;
    }
    lastSafetyCopy_ = path;
    return true;
}

std::optional<QString> DataFileBackup::keyOfChosenFile(const QString& copy, QString* problem)
{
    DataConnection& connection = session_.connection();
    *problem = dataFileProblem(copy, connection.key());
    if (problem->isEmpty())
        return connection.key();
    if (session_.keyedBySettings() || !Database::isWrongKeyError(*problem))
        return std::nullopt;
    const QString publicKey = Settings::defaultDatabasePassword();
    const QString publicProblem = dataFileProblem(copy, publicKey);
    if (publicProblem.isEmpty())
        return publicKey;
    if (!Database::isWrongKeyError(publicProblem)) {
        *problem = publicProblem; // it opens, but is no data file
        return std::nullopt;
    }
    QString lastProblem = *problem;
    const std::optional<QByteArray> key = askRecoveryKey(ui_, lastChosen_, [&](const QString& engineKey) {
        lastProblem = dataFileProblem(copy, engineKey);
        return lastProblem.isEmpty();
    });
    if (!key)
        return std::nullopt;
    problem->clear();
    return DataFileKey::engineText(*key);
}

bool DataFileBackup::takeLiveKey(const QString& copy, const QString& copyKey, QString* error)
{
    DataConnection& connection = session_.connection();
    // The live file's own key (or the settings' password) stays the key of this place. A
    // live file still on the public password takes over the copy's own key instead.
    if (copyKey == connection.key())
        return true;
    if (session_.onPublicPassword() || connection.key() == Settings::defaultDatabasePassword()) {
        if (copyKey == Settings::defaultDatabasePassword())
            return true;
        const std::optional<QByteArray> raw = DataFileKey::fromHex(copyKey.mid(2, DataFileKey::kBytes * 2).toLatin1());
        if (!raw || !session_.keyStore().store(connection.path(), *raw, error))
            return false;
        connection.setKey(copyKey);
        connection.setFallbackKey(Settings::defaultDatabasePassword());
        return true;
    }
    Database db;
    return db.open(copy, copyKey, error) && db.rekey(connection.key(), error);
}

bool DataFileBackup::restore(const QString& chosenPath)
{
    if (chosenPath.isEmpty()) {
        ui_.message(BackupTexts::noFileChosen());
        return false;
    }
    // The question names the file and when it was written: restoring the wrong one
    // would replace today's data by older data.
    const QFileInfo chosen(chosenPath);
    const QString asked = BackupTexts::confirmRestore() + QLatin1Char('\n') + QDir::toNativeSeparators(chosen.absoluteFilePath())
        + (chosen.exists()
               ? QStringLiteral("\n（文件时间：%1）").arg(chosen.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
               : QString());
    if (ui_.question(asked, UiTexts::programTitle(), UiServices::Buttons::OkCancelDefaultCancel)
        != UiServices::Answer::Ok)
        return false;

    // A pipe or device named *.mdb would block the copy or never end it.
    if (chosen.exists() && !chosen.isFile()) {
        ui_.message(BackupTexts::notADataFile() + QLatin1Char('\n') + QStringLiteral("所选的不是普通文件"));
        return false;
    }
    lastChosen_ = chosen.absoluteFilePath();
    const QString live = liveFile();
    const QString incoming = live + QStringLiteral(".restoring");
    QString error;
    // What is checked is the very copy that will be put in place.
    if (!copyFileFresh(chosenPath, incoming, &error)) {
        ui_.message(BackupTexts::restoreFailed() + QLatin1Char('\n') + error);
        return false;
    }
    // The chosen file opens with this installation's key, the public password of older
    // files, or the recovery key its owner typed; it is then re-keyed to the live file's key.
    QString problem;
    const std::optional<QString> incomingKey = keyOfChosenFile(incoming, &problem);
    if (!incomingKey) {
        removeIfPresent(incoming);
        ui_.message(BackupTexts::notADataFile() + QLatin1Char('\n') + problem);
        return false;
    }
    if (!makeBackupFolder(&error) || !keepSafetyCopy(&error)) {
        removeIfPresent(incoming);
        ui_.message(BackupTexts::restoreFailed() + QLatin1Char('\n') + error);
        return false;
    }

    DataConnection& connection = session_.connection();
    if (!takeLiveKey(incoming, *incomingKey, &error)) {
        removeIfPresent(incoming);
        ui_.message(BackupTexts::restoreFailed() + QLatin1Char('\n') + error);
        return false;
    }
    platform::makeOwnerOnly(incoming);
    connection.close();
    if (!renameReplacing(incoming, live, &error)) {
        removeIfPresent(incoming);
        connection.reopen();
        ui_.message(BackupTexts::restoreFailed() + QLatin1Char('\n') + error);
        return false;
    }
    if (!connection.reopen(&error)) {
        // Should not happen after the check; put the kept copy back rather than leave
        // the program on a file it cannot open.
        QString ignored;
        if (!lastSafetyCopy_.isEmpty() && copyFileFresh(lastSafetyCopy_, incoming, &ignored)
            && renameReplacing(incoming, live, &ignored))
            connection.reopen();
        removeIfPresent(incoming);
        ui_.message(BackupTexts::restoreFailed() + QLatin1Char('\n') + error);
        return false;
    }
    ui_.message(BackupTexts::restored());
    return true;
}

} // namespace orlimet

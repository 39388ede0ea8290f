#pragma once
// Backup and restore of the data file. The backup is an online copy through the
// open connection, written under a temporary name and renamed, so a failed backup
// keeps the previous one. A restore first proves the chosen file is a data file of
// this program, keeps the live file as a dated safety copy in the backup folder, and
// swaps the chosen copy in by a rename while the connection is closed.
#include "data/DataConnection.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace orlimet {

class Session;
class UiServices;

namespace BackupTexts {
inline QString backedUp() { return QStringLiteral("成功备份"); }
inline QString noFileChosen() { return QStringLiteral("请选择恢复的文件"); }
inline QString confirmRestore() { return QStringLiteral("你确定要恢复到以前数据吗?"); }
inline QString restored() { return QStringLiteral("已经成功恢复"); }
inline QString fileFilter() { return QStringLiteral("mdb文件(*.mdb)"); }
// The failures below are followed by a line with the engine's or the system's words.
inline QString backupFailed() { return QStringLiteral("备份失败，原有的备份文件保持不变。"); }
inline QString notADataFile()
{
    return QStringLiteral("所选文件不是本程序的数据文件（或数据库密码不同、文件已损坏），没有恢复，现有数据保持不变。");
}
inline QString restoreFailed() { return QStringLiteral("恢复失败，现有数据保持不变。"); }
} // namespace BackupTexts

class DataFileBackup {
public:
    DataFileBackup(Session& session, UiServices& ui);

    static QString folderName() { return DataConnection::backupFolderName(); }
    QString liveFile() const;
    QString backupFolder() const;
    QString backupFile() const;
    // "恢复前备份_YYYYMMDD_HHMMSS.mdb" in the backup folder, for the moment given.
    QString safetyCopyFile(const QDateTime& moment) const;

    // The menu command "数据备份". True when the backup file was replaced.
    bool backup();
    // The restore window's "恢复" with the chosen path. True when the live file was replaced.
    bool restore(const QString& chosenPath);

    // The clock of the safety copy's name; tests fix it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // The safety copy of the last successful restore.
    QString lastSafetyCopy() const { return lastSafetyCopy_; }

private:
    // The key (the engine's form) that opens the copy of the chosen file as a data file;
    // nothing with *problem when none does.
    std::optional<QString> keyOfChosenFile(const QString& copy, QString* problem);
    // Re-keys the copy (opened with copyKey) to the live file's key.
    bool takeLiveKey(const QString& copy, const QString& copyKey, QString* error);
    bool makeBackupFolder(QString* error);
    bool keepSafetyCopy(QString* error);

    Session& session_;
    UiServices& ui_;
    QString lastSafetyCopy_;
    QString lastChosen_;
};

} // namespace orlimet

#include "DataFileProblems.h"

#include "SchemaVersion.h"

#include <QDir>
#include <QFileInfo>

namespace orlimet {

QString emptyPasswordText()
{
    return QStringLiteral("database password setting is empty");
}

DataFileProblem classifyDataFileError(const QString& engineText)
{
    const auto has = [&](const char* s) { return engineText.contains(QLatin1String(s), Qt::CaseInsensitive); };
    if (engineText == emptyPasswordText())
        return DataFileProblem::EmptyPassword;
    if (isNewerFormatError(engineText))
        return DataFileProblem::NewerFormat;
    if (isUnknownFormatError(engineText))
        return DataFileProblem::UnknownFormat;
    // Before the engine's own words, which an upgrade's failure may quote (a full disk).
    if (isUpgradeError(engineText))
        return DataFileProblem::UpgradeFailed;
    // SQLCipher cannot tell a wrong key from a file of another kind: both read as noise.
    if (has("file is encrypted or is not a database") || has("file is not a database"))
        return DataFileProblem::WrongPassword;
    if (has("no such table") || has("no such column"))
        return DataFileProblem::ForeignFile;
    if (has("malformed") || has("corrupt"))
        return DataFileProblem::Damaged;
    if (has("unable to open") || has("readonly") || has("read-only") || has("disk i/o error") || has("disk is full")
        || has("database is locked"))
        return DataFileProblem::NotWritable;
    return DataFileProblem::Other;
}

QString explainDataFileError(const QString& engineText, const QString& dataFilePath)
{
    const QString file = QDir::toNativeSeparators(dataFilePath);
    // The settings file lies beside the data file (the program folder of a portable copy).
    const QString settings = QDir::toNativeSeparators(QFileInfo(dataFilePath).absoluteDir().filePath(QStringLiteral("orlimet.ini")));
    QString what;
    switch (classifyDataFileError(engineText)) {
    case DataFileProblem::EmptyPassword:
        return QStringLiteral("数据文件旁的 orlimet.ini（%2）的数据库密码（[database] 节的 password）为空，无法打开数据文件“%1”。"
                              "请在 orlimet.ini 中填写制作该数据文件时所用的数据库密码。")
            .arg(file, settings);
    case DataFileProblem::WrongPassword:
        what = QStringLiteral("无法打开数据文件“%1”：orlimet.ini 中的数据库密码与该文件不符，或者该文件不是本程序的数据文件。"
                              "请检查 orlimet.ini 中 [database] 节的 password，或换回本程序的数据文件。");
        break;
    case DataFileProblem::ForeignFile:
        what = QStringLiteral("数据文件“%1”不是本程序的数据文件（缺少本程序的数据表）。"
                              "请换回本程序的数据文件，或用“备份”中的备份恢复。");
        break;
    case DataFileProblem::Damaged:
        what = QStringLiteral("数据文件“%1”已损坏。请用“备份”中最近的备份恢复数据。");
        break;
    case DataFileProblem::NotWritable:
        what = QStringLiteral("无法读写数据文件“%1”：请确认该文件存在，当前用户对它和它所在的文件夹有写入权限，"
                              "磁盘没有写满，也没有别的程序正在使用它。");
        break;
    case DataFileProblem::NewerFormat:
        what = QStringLiteral("数据文件“%1”由较新版本的 Orlimet 建立，本程序不能使用它。为了不损坏其中的数据，程序没有打开该文件，"
                              "也没有改动它。请安装新版本的 Orlimet 后再打开。");
        break;
    case DataFileProblem::UnknownFormat:
        what = QStringLiteral("数据文件“%1”的格式编号不是本程序写入的，该文件不是本程序建立的或已被其他程序改动。"
                              "程序没有打开也没有改动它。请用“备份”中的备份恢复。");
        break;
    case DataFileProblem::UpgradeFailed:
        what = QStringLiteral("数据文件“%1”由旧版本建立，需要先升级；升级没有完成，文件保持原样，数据没有丢失。"
                              "升级前要在“备份”文件夹中保存一份安全副本：请确认该文件夹可以写入、磁盘没有写满，"
                              "并且没有另一个 Orlimet 程序正在升级它，然后重新打开。");
        break;
    case DataFileProblem::Other:
        what = QStringLiteral("数据文件“%1”无法使用。");
        break;
    }
    return what.arg(file) + QLatin1Char('\n') + engineText;
}

} // namespace orlimet

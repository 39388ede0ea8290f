#pragma once
// Giving each data file a key of its own, and finding the key of a data file this
// installation does not know. A data file still on the public password of older
// versions gets a random key: the delivered (empty) file at the first start, a file
// holding users at the first login, after a safety copy in 备份. The key is kept first
// (keyring or key file), then the file re-keyed, so no moment leaves a file whose key
// is nowhere. The recovery key is the one form in which a person sees it.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace orlimet {

class Session;
class UiServices;

namespace KeyTexts {
inline QString recoveryKeyCaption() { return QStringLiteral("恢复密钥"); }
inline QString askRecoveryKey(const QString& file)
{
    return QStringLiteral("本机没有数据文件“%1”的密钥。\n请输入这个数据文件的恢复密钥：").arg(file);
}
inline QString badRecoveryKey() { return QStringLiteral("恢复密钥应为 64 个十六进制字符（0-9、A-F），可用“-”分组。"); }
inline QString wrongRecoveryKey() { return QStringLiteral("这个恢复密钥打不开该数据文件。"); }
inline QString keyNotKept() { return QStringLiteral("无法保存数据文件的密钥，数据文件保持原样。"); }
inline QString notRekeyed() { return QStringLiteral("无法为数据文件更换密钥，数据文件保持原样。"); }
inline QString safetyCopyPrefix() { return QStringLiteral("换密钥前备份_"); }
inline QString offerRecoveryKey()
{
    return QStringLiteral("要再次查看数据文件的恢复密钥吗？（需要输入您的登录密码）");
}
inline QString askPassword(const QString& user) { return QStringLiteral("请输入用户“%1”的登录密码：").arg(user); }
inline QString wrongPassword() { return QStringLiteral("密码有误，不能显示恢复密钥。"); }
inline QString explanation()
{
    return QStringLiteral("Orlimet 已为本机的数据文件生成了专用密钥，保存在桌面密钥环或只有您能读取的密钥文件中。\n"
                          "把数据文件搬到另一台电脑，或恢复本机不认识的数据文件时，需要输入下面的恢复密钥。\n"
                          "请把它保存到文件或打印出来，妥善保管：持有数据文件和恢复密钥的人能读取其中的全部数据。");
}
} // namespace KeyTexts

// Asks for the recovery key of the data file at file until fits(engine key) says it opens
// it or the user cancels. The key, or nothing.
std::optional<QByteArray> askRecoveryKey(UiServices& ui, const QString& file,
                                         const std::function<bool(const QString& engineKey)>& fits);

// Opens the session's data file; when the installation does not know its key (the file
// does not open with it), asks for its recovery key and keeps the key that fits. False
// with *error (the engine's words) when it stays shut.
bool openDataFile(Session& session, UiServices& ui, QString* error);

// The open data file, when it is on the public password, gets a key of its own.
// atLogin false: only a file without users (a fresh copy of the delivered file); true:
// any, after a safety copy of a file holding users. Returns the recovery key to show
// once when the file was re-keyed; empty otherwise. Failures are told and leave the file
// as it was.
QString giveOwnKey(Session& session, UiServices& ui, bool atLogin,
                   const QDateTime& now = QDateTime::currentDateTime());

// The recovery key of the open data file; empty when it has none (a file keyed with a
// password of the settings, or not yet given its own key).
QString recoveryKeyOf(Session& session);
// For "关于 Orlimet": the recovery key after the signed-in user typed the password;
// empty when the user cancelled or the password was wrong (told).
QString recoveryKeyAfterPassword(Session& session, UiServices& ui);
// What "保存到文件…" writes and "打印…" prints: the recovery key with the data file it
// opens and the day it was shown.
QString recoveryKeyDocument(const QString& recoveryText, const QString& dataFile, const QDateTime& now);

// The data file and its backup folder made the owner's alone (a file restored or
// copied by hand may come with the usual modes).
void keepDataFilePrivate(Session& session);

} // namespace orlimet

#include "StoredPeriodArgs.h"

#include "data/DataFileCheck.h"
#include "data/Database.h"
#include "data/Lookups.h"
#include "data/DataFileKey.h"
#include "data/Settings.h"
#include "platform/FileSystem.h"

#include <QFile>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace orlimet::tool {

bool parseStoredPeriodArgs(const QStringList& args, const QStringList& ownOptions, const char* usage,
                           StoredPeriodArgs* out, QString* error, bool withTaxpayer, const QStringList& ownFlags)
{
    const QString usageText = QStringLiteral("用法：orlimet-tool ") + QLatin1String(usage);
    StoredPeriodArgs a;
    QString period;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (ownFlags.contains(arg)) {
            a.flags << arg;
            continue;
        }
        QString* target = arg == QLatin1String("--user") ? &a.user
            : arg == QLatin1String("--taxpayer") && withTaxpayer ? &a.taxpayerCode
            : arg == QLatin1String("--period")           ? &period
            : arg == QLatin1String("--settings")         ? &a.settingsFile
            : arg == QLatin1String("--key-file")         ? &a.keyFile
            : ownOptions.contains(arg)                   ? &a.options[arg]
                                                         : nullptr;
        if (target) {
            if (i + 1 >= args.size()) {
                *error = arg + QStringLiteral(" 缺少值；") + usageText;
                return false;
            }
            *target = args[++i];
        } else if (a.dataFile.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
            a.dataFile = arg;
        } else {
            *error = QStringLiteral("无法识别参数“%1”；").arg(arg) + usageText;
            return false;
        }
    }
    bool complete = !a.dataFile.isEmpty() && !a.user.isEmpty() && (!withTaxpayer || !a.taxpayerCode.isEmpty())
        && !period.isEmpty();
    for (const QString& option : ownOptions)
        complete = complete && !a.options.value(option).isEmpty();
    if (!complete) {
        *error = usageText;
        return false;
    }
    // "2009-1-12": a four-digit year and one of the month ranges 1-3, 1-6, 1-9, 1-12.
    // The whole text: "$" alone would let a final line break through.
    static const QRegularExpression periodForm(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\d{4})-(1-3|1-6|1-9|1-12)")));
    const QRegularExpressionMatch m = periodForm.match(period);
    if (!m.hasMatch()) {
        *error = QStringLiteral("所属期“%1”应为 年-月份范围，例如 2009-1-12").arg(period);
        return false;
    }
    a.year = m.captured(1);
    a.seasonCode = monthRangeToSeason(m.captured(2));
    *out = a;
    return true;
}

std::optional<QByteArray> readKeyFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("密钥文件“%1”不存在").arg(path);
        return std::nullopt;
    }
    // Anyone else who can read the key can read the data file.
    if (!platform::isOwnerOnly(path)) {
        *error = QStringLiteral("密钥文件“%1”应只有其所有者能读写（chmod 600）").arg(path);
        return std::nullopt;
    }
    QFile f(path);
    std::optional<QByteArray> key;
    if (f.open(QIODevice::ReadOnly))
        key = DataFileKey::fromHex(f.read(4096));
    if (!key)
        *error = QStringLiteral("密钥文件“%1”应含 64 个十六进制字符").arg(path);
    return key;
}

// The templates and key-figure files: an installed tool (PREFIX/bin) reads them from
// PREFIX/share/orlimet, never from beside the user's data file; a tool of a build tree
// from the data file's folder (the program folder there).
QString templateFolderFor(const QString& dataFolder)
{
    const QString share =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/orlimet")));
    return QFileInfo(share).isDir() ? share : dataFolder;
}

std::unique_ptr<Session> openStoredPeriodSession(const StoredPeriodArgs& a, QString* error)
{
    const QFileInfo data(a.dataFile);
    if (!data.isFile()) {
        *error = QStringLiteral("数据文件“%1”不存在").arg(a.dataFile);
        return nullptr;
    }
    if (!a.settingsFile.isEmpty() && !QFileInfo(a.settingsFile).isFile()) {
        *error = QStringLiteral("设置文件“%1”不存在").arg(a.settingsFile);
        return nullptr;
    }
    const QString folder = data.absolutePath();
    const Settings settings = a.settingsFile.isEmpty() ? Settings(folder) : Settings::atPath(a.settingsFile);
    // An empty, foreign or incomplete file is refused before anything writes to it
    // (opening writes nothing to a file that is not a data file); the checks run on the
    // connection itself, so the file is keyed once.
    if (data.size() == 0) {
        *error = QStringLiteral("数据文件“%1”无法打开：文件是空的").arg(a.dataFile);
        return nullptr;
    }
    auto session = std::make_unique<Session>(templateFolderFor(folder), data.absoluteFilePath(), settings);
    // The tool only reads: it never re-keys, upgrades or otherwise writes the data file.
    session->connection().setReadOnly(true);
    if (!a.keyFile.isEmpty()) {
        QString why;
        const std::optional<QByteArray> key = readKeyFile(a.keyFile, &why);
        if (!key) {
            *error = why;
            return nullptr;
        }
        session->connection().setKey(DataFileKey::engineText(*key));
        session->connection().setFallbackKey(Settings::defaultDatabasePassword());
    }
    QString openError;
    if (!session->connection().openConnection(&openError)
        // The commands read the file: its structure is checked, in bounded time whatever
        // its size; a damaged page fails the statement that reads it, as an error.
        || !(openError = openDataFileProblem(session->connection().db(), CheckDepth::Structure)).isEmpty()) {
        if (Database::isWrongKeyError(openError) && !session->keyedBySettings())
            openError = QStringLiteral("没有这个数据文件的密钥（用 --key-file 指定密钥文件）");
        *error = QStringLiteral("数据文件“%1”无法打开：%2").arg(a.dataFile, openError);
        return nullptr;
    }
    session->currentUser = a.user;
    return session;
}

void printRejected(QTextStream& err, const std::vector<NonNumericValue>& rejected)
{
    for (const NonNumericValue& r : rejected)
        err << QStringLiteral("数据不合法：表头%1 第%2行 第%3列").arg(r.headerId, r.row, r.column) << "\n";
}

} // namespace orlimet::tool

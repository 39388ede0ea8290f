#include "DataFileCheck.h"

#include "Database.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <utility>
#include <vector>

namespace orlimet {

namespace {

// The tables and columns every part of the program reads or writes.
const std::vector<std::pair<QString, QStringList>>& requiredTables()
{
    static const std::vector<std::pair<QString, QStringList>> tables = {
        {QStringLiteral("t_user_info"), {"user_name", "password", "user_type"}},
        {QStringLiteral("t_nsrxx"), {"nsrbm", "nsrmc", "username", "zchy"}},
        {QStringLiteral("t_baobiao"), {"id", "version_id", "baobiao_zl", "baobiao_name", "small_id"}},
        {QStringLiteral("t_year_dm"), {"year", "version_id"}},
        {QStringLiteral("t_month_dm"), {"season_id", "month_range"}},
        {QStringLiteral("t_cy"), {"id", "hy", "cymc"}},
        {QStringLiteral("t_baobiao_version"), {"user_name", "nsrbm", "baobiao_id", "qybj"}},
        {QStringLiteral("t_baobiao_content"),
         {"id", "user_name", "nsrbm", "baobiao_name", "version", "date_year", "date_season", "create_time"}},
        {QStringLiteral("t_baobiao_value"), {"bb_content_id", "row_num", "col_num", "value"}},
    };
    return tables;
}

} // namespace

QStringList dataFileTables()
{
    QStringList out;
    for (const auto& table : requiredTables())
        out << table.first;
    return out;
}

QString dataFileProblem(const QString& path, const QString& key)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("文件不存在：%1").arg(path);
    if (info.size() == 0)
        return QStringLiteral("文件是空的");
    Database db;
    QString error;
    if (!db.open(path, key, &error))
        return error;
    return openDataFileProblem(db);
}

QString openDataFileProblem(Database& db, CheckDepth depth)
{
    if (depth == CheckDepth::Pages) {
        // The quick check reads every page and row but not each index against its table:
        // seconds instead of minutes on a file of millions of cells, most of the full
        // check's time being index entries compared with the Unicode collation.
        const DbResult check = db.exec(QStringLiteral("PRAGMA quick_check"));
        if (!check.ok)
            return check.error;
        // The engine names the answer's column after the full check in some versions.
        const QString verdict = check.empty() ? QString() : check.rows.front().first().toString();
        if (verdict != QLatin1String("ok"))
            return verdict.isEmpty() ? QStringLiteral("integrity check failed") : verdict;
    }
    // A view or a trigger would run its own statements where the program reads and writes.
    const DbResult triggers = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
    if (!triggers.ok)
        return triggers.error;
    if (!triggers.empty())
        return QStringLiteral("文件中有触发器 %1").arg(triggers.firstText(QStringLiteral("name")));
    for (const auto& [table, columns] : requiredTables()) {
        const DbResult kind = db.exec(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE"), {table});
        if (!kind.ok)
            return kind.error;
        if (!kind.empty() && kind.firstText(QStringLiteral("type")) != QLatin1String("table"))
            return QStringLiteral("%1 不是数据表").arg(table);
        // Table names come from the list above, never from input; PRAGMA takes no parameters.
        const DbResult info = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        if (!info.ok)
            return info.error;
        QSet<QString> present;
        for (const QVariantMap& row : info.rows)
            present.insert(row.value(QStringLiteral("name")).toString().toLower());
        if (present.isEmpty())
            return QStringLiteral("缺少数据表 %1").arg(table);
        for (const QString& column : columns)
            if (!present.contains(column))
                return QStringLiteral("数据表 %1 缺少列 %2").arg(table, column);
    }
    return {};
}

bool copyFileFresh(const QString& source, const QString& target, QString* error)
{
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        if (error)
            *error = QStringLiteral("cannot remove %1").arg(target);
        return false;
    }
    const QFileInfo sourceInfo(source);
    if (sourceInfo.exists() && !sourceInfo.isFile()) { // a pipe would block the read
        if (error)
            *error = QStringLiteral("%1 不是普通文件").arg(source);
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    QString failure;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            failure = in.errorString();
            break;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            failure = out.errorString();
            break;
        }
    }
    if (failure.isEmpty() && !out.flush())
        failure = out.errorString();
    out.close();
    if (failure.isEmpty() && out.error() != QFileDevice::NoError)
        failure = out.errorString();
    if (!failure.isEmpty()) {
        QFile::remove(target);
        if (error)
            *error = failure;
        return false;
    }
    return true;
}

bool renameReplacing(const QString& from, const QString& to, QString* error)
{
    return platform::renameReplacing(from, to, error);
}

} // namespace orlimet

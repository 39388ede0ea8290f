#include "UnsavedEditsTable.h"

#include "DataConnection.h"
#include "Database.h"

namespace orlimet {

bool UnsavedEditsTable::exists()
{
    return !connection_.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {name()})
                .empty();
}

void UnsavedEditsTable::ensure()
{
    // Same conventions as the other tables: short texts compared without letter case.
    connection_.run(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS t_unsaved_edits ("
        "user_name TEXT COLLATE NOCASE, nsrbm TEXT COLLATE NOCASE, version TEXT COLLATE NOCASE, "
        "date_year TEXT COLLATE NOCASE, month_range TEXT COLLATE NOCASE, record_time TEXT COLLATE NOCASE, "
        "content TEXT)"));
}

std::vector<UnsavedEditsRow> UnsavedEditsTable::rowsOf(const QString& user)
{
    std::vector<UnsavedEditsRow> out;
    if (!exists())
        return out;
    const DbResult r = connection_.run(
        QStringLiteral("SELECT rowid AS id, nsrbm, version, date_year, month_range, record_time, content "
                       "FROM t_unsaved_edits WHERE user_name = ? ORDER BY rowid DESC"),
        {user});
    for (const QVariantMap& row : r.rows) {
        UnsavedEditsRow e;
        e.rowId = row.value(QStringLiteral("id")).toLongLong();
        e.taxpayerCode = row.value(QStringLiteral("nsrbm")).toString();
        e.version = row.value(QStringLiteral("version")).toString();
        e.year = row.value(QStringLiteral("date_year")).toString();
        e.period = row.value(QStringLiteral("month_range")).toString();
        e.recordTime = row.value(QStringLiteral("record_time")).toString();
        e.content = row.value(QStringLiteral("content")).toString();
        out.push_back(std::move(e));
    }
    return out;
}

void UnsavedEditsTable::replace(const QString& user, const std::function<bool(const QString& content)>& replaced,
                                const UnsavedEditsRow& e)
{
    ensure();
    QString error;
    const bool done = connection_.transaction(
        [&] {
            const DbResult mine = connection_.exec(
                QStringLiteral("SELECT rowid AS id, content FROM t_unsaved_edits WHERE user_name = ?"), {user});
            if (!mine.ok)
                return false;
            for (const QVariantMap& row : mine.rows)
                if (replaced(row.value(QStringLiteral("content")).toString())
                    && !connection_.exec(QStringLiteral("DELETE FROM t_unsaved_edits WHERE rowid = ?"),
                                         {row.value(QStringLiteral("id"))})
                            .ok)
                    return false;
            return connection_
                .exec(QStringLiteral("INSERT INTO t_unsaved_edits (user_name, nsrbm, version, date_year, "
                                     "month_range, record_time, content) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {user, e.taxpayerCode, e.version, e.year, e.period, e.recordTime, e.content})
                .ok;
        },
        &error);
    if (!done)
        throw DataError(error);
}

void UnsavedEditsTable::remove(qint64 rowId, const QString& user)
{
    if (exists())
        connection_.run(QStringLiteral("DELETE FROM t_unsaved_edits WHERE rowid = ? AND user_name = ?"), {rowId, user});
}

} // namespace orlimet

#include "StoredPeriod.h"

#include "data/Session.h"

#include <gtest/gtest.h>

namespace orlimet {

QString storeSheet(Session& session, const StoredPeriodKey& key, const QString& sheet,
                   const std::vector<CellEntry>& cells)
{
    DataConnection& connection = session.connection();
    QString id;
    QString error;
    auto write = [&] {
        const DbResult header = connection.exec(
            QStringLiteral("INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, date_year, "
                           "date_season, create_time) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {key.user, key.code, sheet, key.version, key.year, key.season, key.createTime});
        if (!header.ok) {
            error = header.error;
            return false;
        }
        id = QString::number(header.lastInsertId);
        for (const CellEntry& c : cells) {
            const DbResult r = connection.exec(
                QStringLiteral("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, ?, ?, ?)"),
                {id, c.row, c.column, c.value});
            if (!r.ok) {
                error = r.error;
                return false;
            }
        }
        return true;
    };
    // Inside a caller's transaction the rows simply join it.
    const bool ok = connection.isOpen() && connection.db().inTransaction() ? write() : connection.transaction(write);
    EXPECT_TRUE(ok) << "storing " << sheet.toStdString() << ": " << error.toStdString();
    return ok ? id : QString();
}

bool storePeriod(Session& session, const StoredPeriodKey& key,
                 const std::vector<std::pair<QString, std::vector<CellEntry>>>& sheets)
{
    for (const auto& sheet : sheets)
        if (storeSheet(session, key, sheet.first, sheet.second).isEmpty())
            return false;
    return true;
}

} // namespace orlimet

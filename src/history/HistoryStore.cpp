#include "HistoryStore.h"

#include "data/Database.h"
#include "data/Session.h"

namespace orlimet {

namespace {

DbResult run(Session& s, const QString& sql, const QVariantList& params)
{
    DbResult r = s.connection().exec(sql, params);
    r.orThrow();
    return r;
}

QString textOf(const QVariantMap& row, const char* column)
{
    return row.value(QLatin1String(column)).toString();
}

} // namespace

std::vector<StoredPeriod> HistoryStore::headerPeriodsOf(const QString& code)
{
    std::vector<StoredPeriod> periods;
    const DbResult r = run(session_,
                           QStringLiteral("SELECT date_year, date_season FROM t_baobiao_content "
                                          "WHERE user_name = ? AND nsrbm = ?"),
                           {session_.currentUser, code});
    for (const QVariantMap& row : r.rows)
        periods.push_back({code, textOf(row, "date_year"), textOf(row, "date_season")});
    return periods;
}

PeriodDetails HistoryStore::details(const StoredPeriod& p)
{
    PeriodDetails d;
    const DbResult r = run(session_,
                           QStringLiteral("SELECT baobiao_name, version, create_time FROM t_baobiao_content "
                                          "WHERE user_name = ? AND nsrbm = ? AND date_year = ? AND date_season = ?"),
                           {session_.currentUser, p.code, p.year, p.season});
    for (const QVariantMap& row : r.rows) {
        if (d.versionId.isEmpty())
            d.versionId = textOf(row, "version");
        if (d.createTime.isEmpty())
            d.createTime = textOf(row, "create_time");
        d.sheetNames << textOf(row, "baobiao_name");
    }
    return d;
}

QStringList HistoryStore::taxpayerCodes()
{
    QStringList codes;
    for (const QVariantMap& row :
         run(session_, QStringLiteral("SELECT nsrbm FROM t_nsrxx WHERE username = ?"), {session_.currentUser}).rows)
        codes << textOf(row, "nsrbm");
    return codes;
}

std::vector<StoredPeriod> HistoryStore::search(const PeriodFilter& filter)
{
    // Each given value adds one condition; the values themselves are always parameters.
    QString sql = QStringLiteral("SELECT DISTINCT nsrbm, date_year, date_season FROM t_baobiao_content "
                                 "WHERE user_name = ?");
    QVariantList params{session_.currentUser};
    auto condition = [&](const QString& value, const char* column) {
        if (value.isEmpty())
            return;
        sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(column));
        params << value;
    };
    condition(filter.code, "nsrbm");
    condition(filter.year, "date_year");
    condition(filter.season, "date_season");
    std::vector<StoredPeriod> periods;
    for (const QVariantMap& row : run(session_, sql, params).rows)
        periods.push_back({textOf(row, "nsrbm"), textOf(row, "date_year"), textOf(row, "date_season")});
    return periods;
}

int HistoryStore::deletePeriod(const StoredPeriod& p)
{
    const QVariantList period{p.code, p.year, p.season, session_.currentUser};
    int removed = 0;
    QString failure;
    QString error;
    const bool done = session_.connection().transaction(
        [&] {
            try {
                const DbResult headers =
                    run(session_,
                        QStringLiteral("SELECT id, baobiao_name FROM t_baobiao_content WHERE nsrbm = ? "
                                       "AND date_year = ? AND date_season = ? AND user_name = ?"),
                        period);
                for (const QVariantMap& h : headers.rows) {
                    run(session_, QStringLiteral("DELETE FROM t_baobiao_value WHERE bb_content_id = ?"),
                        {textOf(h, "id")});
                    QVariantList named = period;
                    named << textOf(h, "baobiao_name");
                    removed += run(session_,
                                   QStringLiteral("DELETE FROM t_baobiao_content WHERE nsrbm = ? AND date_year = ? "
                                                  "AND date_season = ? AND user_name = ? AND baobiao_name = ?"),
                                   named)
                                   .changes;
                }
                return true;
            } catch (const DataError& e) {
                failure = e.message();
                return false;
            }
        },
        &error);
    if (!done)
        throw DataError(failure.isEmpty() ? error : failure);
    return removed;
}

} // namespace orlimet

#include "ValidationStore.h"

#include "data/Session.h"

namespace orlimet {

namespace {

DbResult run(Session& s, const char* sql, const QVariantList& params)
{
    DbResult r = s.connection().exec(QString::fromUtf8(sql), params);
    r.orThrow();
    return r;
}

QString textOf(const QVariantMap& row, const char* column)
{
    const QVariant v = row.value(QString::fromLatin1(column));
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString ValidationStore::reportContentId(const QString& code, const QString& reportName, const QString& year,
                                         const QString& season)
{
    return run(session_,
               "SELECT id FROM t_baobiao_content WHERE user_name = ? AND nsrbm = ? AND baobiao_name = ? "
               "AND date_year = ? AND date_season = ?",
               {session_.currentUser, code, reportName, year, season})
        .firstText(QStringLiteral("id"));
}

QStringList ValidationStore::headerIdsOfPeriodAnyUser(const QString& code, const QString& year,
                                                      const QString& season)
{
    QStringList ids;
    for (const QVariantMap& row : run(session_,
                                      "SELECT id FROM t_baobiao_content WHERE nsrbm = ? AND date_year = ? "
                                      "AND date_season = ?",
                                      {code, year, season})
                                      .rows)
        ids << textOf(row, "id");
    return ids;
}

std::vector<ValidationStore::StoredValue> ValidationStore::cellsOf(const QString& headerId)
{
    std::vector<StoredValue> cells;
    for (const QVariantMap& row : run(session_,
                                      "SELECT row_num, col_num, value FROM t_baobiao_value "
                                      "WHERE bb_content_id = ?",
                                      {headerId})
                                      .rows)
        cells.push_back({textOf(row, "row_num"), textOf(row, "col_num"), textOf(row, "value")});
    return cells;
}

std::vector<ValidationStore::StoredPeriod> ValidationStore::headerPeriods(const QString& code)
{
    std::vector<StoredPeriod> periods;
    for (const QVariantMap& row : run(session_,
                                      "SELECT date_year, date_season FROM t_baobiao_content "
                                      "WHERE user_name = ? AND nsrbm = ? ORDER BY id",
                                      {session_.currentUser, code})
                                      .rows)
        periods.push_back({textOf(row, "date_year"), textOf(row, "date_season")});
    return periods;
}

bool ValidationStore::userExists(const QString& userName)
{
    return !run(session_, "SELECT user_name FROM t_user_info WHERE user_name = ? LIMIT 1", {userName}).empty();
}

bool ValidationStore::taxpayerIndustry(const QString& code, QString* industry)
{
    const DbResult r =
        run(session_, "SELECT zchy FROM t_nsrxx WHERE username = ? AND nsrbm = ?", {session_.currentUser, code});
    if (r.empty())
        return false;
    *industry = r.firstText(QStringLiteral("zchy"));
    return true;
}

QString ValidationStore::templateFileOf(const QString& versionId, const QString& category)
{
    return run(session_, "SELECT baobiao_name FROM t_baobiao WHERE version_id = ? AND baobiao_zl = ?",
               {versionId, category})
        .firstText(QStringLiteral("baobiao_name"));
}

} // namespace orlimet

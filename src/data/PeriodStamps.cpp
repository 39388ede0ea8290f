#include "PeriodStamps.h"

#include "Session.h"

#include <QDateTime>
#include <QSysInfo>

namespace orlimet {

bool PeriodStamps::tableExists()
{
    return !session_.connection()
                .run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 't_period_stamp'"))
                .empty();
}

PeriodStamp PeriodStamps::of(const QString& code, const ReportPeriod& period)
{
    PeriodStamp s;
    if (!tableExists())
        return s;
    const DbResult r = session_.connection().run(
        QStringLiteral("SELECT change_count, changed_by, changed_at FROM t_period_stamp "
                       "WHERE user_name = ? AND nsrbm = ? AND date_year = ? AND date_season = ?"),
        {session_.currentUser, code, period.year, period.season});
    if (r.empty())
        return s;
    const QVariantMap& row = r.rows.front();
    s.count = row.value(QStringLiteral("change_count")).toLongLong();
    s.by = row.value(QStringLiteral("changed_by")).toString();
    s.at = row.value(QStringLiteral("changed_at")).toString();
    return s;
}

PeriodStamp PeriodStamps::bump(const QString& code, const ReportPeriod& period)
{
    DataConnection& c = session_.connection();
    c.run(QStringLiteral("CREATE TABLE IF NOT EXISTS t_period_stamp ("
                         "user_name TEXT COLLATE NOCASE, nsrbm TEXT COLLATE NOCASE, date_year TEXT COLLATE NOCASE, "
                         "date_season TEXT COLLATE NOCASE, change_count INTEGER, changed_by TEXT, changed_at TEXT)"));
    PeriodStamp next = of(code, period);
    next.count += 1;
    next.by = self();
    next.at = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QVariantList key{session_.currentUser, code, period.year, period.season};
    c.run(QStringLiteral("DELETE FROM t_period_stamp WHERE user_name = ? AND nsrbm = ? AND date_year = ? "
                         "AND date_season = ?"),
          key);
    c.run(QStringLiteral("INSERT INTO t_period_stamp (user_name, nsrbm, date_year, date_season, change_count, "
                         "changed_by, changed_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
          key + QVariantList{next.count, next.by, next.at});
    return next;
}

QString PeriodStamps::self() const
{
    return QStringLiteral("%1（计算机 %2）").arg(session_.currentUser, QSysInfo::machineHostName());
}

} // namespace orlimet

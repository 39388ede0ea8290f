#include "ReportVersionRows.h"

#include "Database.h"

namespace orlimet {

namespace {

struct VersionRow {
    const char* label;
    const char* versionId;
    const char* filePrefix;
};

// Keep in step with tools/make-datafile/reference.sql, which a new file is made from.
const VersionRow kLaterVersions[] = {
    {"2019年版", "2019", "report2019_"},
    {"小企业会计准则", "2013", "report2013_"},
};

} // namespace

bool addLaterReportVersions(Database& db)
{
    for (const VersionRow& v : kLaterVersions) {
        const QString id = QString::fromUtf8(v.versionId);
        const DbResult known = db.exec(QStringLiteral("SELECT count(*) AS n FROM t_year_dm WHERE version_id = ?"), {id});
        if (!known.ok)
            return false;
        if (known.firstText(QStringLiteral("n")).toInt() == 0
            && !db.exec(QStringLiteral("INSERT INTO t_year_dm (year, version_id) VALUES (?, ?)"),
                        {QString::fromUtf8(v.label), id})
                    .ok)
            return false;
        for (const char* industry : {"1", "2", "3"}) {
            const QString category = QString::fromLatin1(industry);
            const DbResult has = db.exec(
                QStringLiteral("SELECT count(*) AS n FROM t_baobiao WHERE version_id = ? AND baobiao_zl = ?"),
                {id, category});
            if (!has.ok)
                return false;
            if (has.firstText(QStringLiteral("n")).toInt() > 0)
                continue;
            // Ids are never reused: a file with rows of its own keeps them.
            const DbResult next = db.exec(QStringLiteral("SELECT coalesce(max(id), 0) + 1 AS id FROM t_baobiao"));
            if (!next.ok
                || !db.exec(QStringLiteral("INSERT INTO t_baobiao (id, version_id, baobiao_zl, baobiao_name, small_id) "
                                           "VALUES (?, ?, ?, ?, '1')"),
                            {next.firstText(QStringLiteral("id")).toInt(), id, category,
                             QString::fromUtf8(v.filePrefix) + category + QStringLiteral(".xlsx")})
                        .ok)
                return false;
        }
    }
    return true;
}

} // namespace orlimet

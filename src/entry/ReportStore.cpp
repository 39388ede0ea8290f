#include "ReportStore.h"

#include "data/Session.h"

namespace orlimet {

namespace {

DbResult run(Session& s, const char* sql, const QVariantList& params)
{
    return s.connection().run(QString::fromUtf8(sql), params);
}

} // namespace

QStringList ReportStore::taxpayerCodes()
{
    QStringList codes;
    for (const QVariantMap& row :
         run(session_, "SELECT nsrbm FROM t_nsrxx WHERE username = ?", {session_.currentUser}).rows)
        codes << row.value(QStringLiteral("nsrbm")).toString();
    return codes;
}

std::optional<ReportStore::Taxpayer> ReportStore::taxpayer(const QString& code)
{
    const DbResult r = run(session_, "SELECT nsrmc, zchy FROM t_nsrxx WHERE username = ? AND nsrbm = ?",
                           {session_.currentUser, code});
    if (r.empty())
        return std::nullopt;
    return Taxpayer{r.firstText(QStringLiteral("nsrmc")), r.firstText(QStringLiteral("zchy"))};
}

int ReportStore::latestYear(const QString& code)
{
    int best = 0;
    for (const QVariantMap& row :
         run(session_, "SELECT DISTINCT date_year FROM t_baobiao_content WHERE user_name = ? AND nsrbm = ?",
             {session_.currentUser, code})
             .rows) {
        const int y = row.value(QStringLiteral("date_year")).toString().trimmed().toInt();
        best = std::max(best, y);
    }
    return best;
}

int ReportStore::latestSeason(const QString& code, int year)
{
    int best = 0;
    for (const QVariantMap& row : run(session_,
                                      "SELECT DISTINCT date_season FROM t_baobiao_content "
                                      "WHERE user_name = ? AND nsrbm = ? AND date_year = ?",
                                      {session_.currentUser, code, QString::number(year)})
                                      .rows)
        best = std::max(best, row.value(QStringLiteral("date_season")).toString().trimmed().toInt());
    return best;
}

std::vector<ReportStore::Header> ReportStore::headersOfPeriod(const QString& code, const ReportPeriod& period)
{
    std::vector<Header> headers;
    for (const QVariantMap& row : run(session_,
                                      "SELECT id, baobiao_name FROM t_baobiao_content WHERE user_name = ? "
                                      "AND nsrbm = ? AND date_year = ? AND date_season = ?",
                                      {session_.currentUser, code, period.year, period.season})
                                      .rows)
        headers.push_back({row.value(QStringLiteral("id")).toString(),
                           row.value(QStringLiteral("baobiao_name")).toString()});
    return headers;
}

std::vector<CellEntry> ReportStore::storedCells(const QString& headerId)
{
    Statement q = session_.connection().prepare(
        QStringLiteral("SELECT row_num, col_num, value FROM t_baobiao_value WHERE bb_content_id = ?"));
    q.bind(1, headerId.toUtf8());
    std::vector<CellEntry> cells;
    while (q.step())
        cells.push_back({q.columnInt(0), q.columnInt(1), q.columnText(2)});
    return cells;
}

QString ReportStore::findContentId(const QString& code, const QString& sheetName, const QString& versionId,
                                   const ReportPeriod& period)
{
    QString sql = QStringLiteral("SELECT id FROM t_baobiao_content WHERE user_name = ? AND nsrbm = ? "
                                 "AND version = ? AND date_year = ? AND date_season = ?");
    QVariantList params{session_.currentUser, code, versionId, period.year, period.season};
    if (!sheetName.isEmpty()) {
        sql += QStringLiteral(" AND baobiao_name = ?");
        params << sheetName;
    }
    const QString id = session_.connection().run(sql, params).firstText(QStringLiteral("id"));
    return id.isEmpty() ? QStringLiteral("0") : id;
}

bool ReportStore::periodStored(const QString& code, const ReportPeriod& period)
{
    return !run(session_,
                "SELECT id FROM t_baobiao_content WHERE user_name = ? AND nsrbm = ? "
                "AND date_year = ? AND date_season = ? LIMIT 1",
                {session_.currentUser, code, period.year, period.season})
                .empty();
}

QString ReportStore::addHeader(const QString& code, const QString& sheetName, const QString& versionId,
                               const ReportPeriod& period, const QString& createTime)
{
    const DbResult r = run(session_,
                           "INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, "
                           "date_year, date_season, create_time) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           {session_.currentUser, code, sheetName, versionId, period.year, period.season, createTime});
    return QString::number(r.lastInsertId);
}

void ReportStore::replaceCells(const QString& headerId, const std::vector<CellEntry>& cells)
{
    DataConnection& conn = session_.connection();
    const QByteArray id = headerId.toUtf8();
    {
        Statement del = conn.prepare(QStringLiteral("DELETE FROM t_baobiao_value WHERE bb_content_id = ?"));
        del.bind(1, id);
        del.step();
    }
    Statement add = conn.prepare(
        QStringLiteral("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, ?, ?, ?)"));
    for (const CellEntry& c : cells) {
        add.reset();
        add.bind(1, id);
        add.bind(2, c.row);
        add.bind(3, c.column);
        add.bind(4, c.value.toUtf8());
        add.step();
    }
}

std::optional<ReportStore::Template> ReportStore::templateById(const QString& id)
{
    bool ok = false;
    const qlonglong n = id.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const DbResult r = run(session_, "SELECT version_id, baobiao_name FROM t_baobiao WHERE id = ?", {n});
    if (r.empty())
        return std::nullopt;
    return Template{r.firstText(QStringLiteral("version_id")), r.firstText(QStringLiteral("baobiao_name"))};
}

QString ReportStore::templateFileOf(const QString& versionId, const QString& category)
{
    return run(session_, "SELECT baobiao_name FROM t_baobiao WHERE version_id = ? AND baobiao_zl = ?",
               {versionId, category})
        .firstText(QStringLiteral("baobiao_name"));
}

QStringList ReportStore::productNames(const QString& industry)
{
    QStringList names;
    for (const QVariantMap& row :
         run(session_, "SELECT cymc FROM t_cy WHERE hy = ? ORDER BY id", {industry}).rows)
        names << row.value(QStringLiteral("cymc")).toString();
    return names;
}

} // namespace orlimet

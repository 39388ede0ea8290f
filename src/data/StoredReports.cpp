#include "StoredReports.h"

#include "Session.h"

#include <climits>

namespace orlimet {

namespace {

QString textOf(const QVariantMap& row, const char* column)
{
    const QVariant v = row.value(QLatin1String(column));
    return v.isNull() ? QString() : v.toString();
}

// row_num/col_num as the engine keeps them: an integer, or text in a file edited elsewhere.
int indexOf(const QVariant& v)
{
    qlonglong n = 0;
    if (v.typeId() == QMetaType::LongLong)
        n = v.toLongLong();
    else if (v.typeId() == QMetaType::Double)
        n = qlonglong(v.toDouble());
    else
        n = v.toString().toInt();
    return n > 0 && n <= INT_MAX ? int(n) : 0;
}

} // namespace

const QString& StoredReports::owner() const
{
    return session_.currentUser;
}

bool StoredReports::userExists(const QString& userName)
{
    return !session_.connection()
                .run(QStringLiteral("SELECT user_name FROM t_user_info WHERE user_name = ? LIMIT 1"), {userName})
                .empty();
}

std::vector<StoredTaxpayer> StoredReports::taxpayers()
{
    std::vector<StoredTaxpayer> out;
    for (const QVariantMap& row :
         session_.connection()
             .run(QStringLiteral("SELECT nsrbm, nsrmc, zchy FROM t_nsrxx WHERE username = ?"), {owner()})
             .rows)
        out.push_back({textOf(row, "nsrbm"), textOf(row, "nsrmc"), textOf(row, "zchy")});
    return out;
}

QStringList StoredReports::taxpayerCodes()
{
    QStringList codes;
    for (const StoredTaxpayer& t : taxpayers())
        codes << t.code;
    return codes;
}

std::optional<StoredTaxpayer> StoredReports::taxpayer(const QString& code)
{
    const DbResult r = session_.connection().run(
        QStringLiteral("SELECT nsrbm, nsrmc, zchy FROM t_nsrxx WHERE username = ? AND nsrbm = ?"),
        {owner(), code});
    if (r.empty())
        return std::nullopt;
    return StoredTaxpayer{r.firstText(QStringLiteral("nsrbm")), r.firstText(QStringLiteral("nsrmc")),
                          r.firstText(QStringLiteral("zchy"))};
}

QString StoredReports::assignedTemplateId(const QString& code)
{
    return session_.connection()
        .run(QStringLiteral("SELECT baobiao_id FROM t_baobiao_version WHERE user_name = ? AND nsrbm = ?"),
             {owner(), code})
        .firstText(QStringLiteral("baobiao_id"));
}

int StoredReports::latestYear(const QString& code)
{
    int best = 0;
    for (const QVariantMap& row :
         session_.connection()
             .run(QStringLiteral("SELECT DISTINCT date_year FROM t_baobiao_content WHERE user_name = ? AND nsrbm = ?"),
                  {owner(), code})
             .rows)
        best = std::max(best, textOf(row, "date_year").trimmed().toInt());
    return best;
}

int StoredReports::latestSeason(const QString& code, int year)
{
    int best = 0;
    for (const QVariantMap& row : session_.connection()
                                      .run(QStringLiteral("SELECT DISTINCT date_season FROM t_baobiao_content "
                                                          "WHERE user_name = ? AND nsrbm = ? AND date_year = ?"),
                                           {owner(), code, QString::number(year)})
                                      .rows)
        best = std::max(best, textOf(row, "date_season").trimmed().toInt());
    return best;
}

std::vector<StoredPeriod> StoredReports::periodsOf(const QString& code)
{
    std::vector<StoredPeriod> periods;
    for (const QVariantMap& row : session_.connection()
                                      .run(QStringLiteral("SELECT date_year, date_season FROM t_baobiao_content "
                                                          "WHERE user_name = ? AND nsrbm = ? ORDER BY id"),
                                           {owner(), code})
                                      .rows)
        periods.push_back({code, textOf(row, "date_year"), textOf(row, "date_season")});
    return periods;
}

std::vector<StoredPeriod> StoredReports::search(const PeriodFilter& filter)
{
    // Each given value adds one condition; the values themselves are always parameters.
    QString sql = QStringLiteral("SELECT DISTINCT nsrbm, date_year, date_season FROM t_baobiao_content "
                                 "WHERE user_name = ?");
    QVariantList params{owner()};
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
    for (const QVariantMap& row : session_.connection().run(sql, params).rows)
        periods.push_back({textOf(row, "nsrbm"), textOf(row, "date_year"), textOf(row, "date_season")});
    return periods;
}

std::vector<StoredHeader> StoredReports::headersOfPeriod(const QString& code, const ReportPeriod& period)
{
    std::vector<StoredHeader> headers;
    for (const QVariantMap& row :
         session_.connection()
             .run(QStringLiteral("SELECT id, baobiao_name, version, create_time FROM t_baobiao_content "
                                 "WHERE user_name = ? AND nsrbm = ? AND date_year = ? AND date_season = ?"),
                  {owner(), code, period.year, period.season})
             .rows)
        headers.push_back(
            {textOf(row, "id"), textOf(row, "baobiao_name"), textOf(row, "version"), textOf(row, "create_time")});
    return headers;
}

QString StoredReports::savedVersionOf(const QString& code, const ReportPeriod& period)
{
    return session_.connection()
        .run(QStringLiteral("SELECT version FROM t_baobiao_content WHERE nsrbm = ? AND user_name = ? "
                            "AND date_year = ? AND date_season = ?"),
             {code, owner(), period.year, period.season})
        .firstText(QStringLiteral("version"));
}

QString StoredReports::headerIdOf(const QString& code, const ReportPeriod& period, const QString& sheetName)
{
    return session_.connection()
        .run(QStringLiteral("SELECT id FROM t_baobiao_content WHERE user_name = ? AND nsrbm = ? "
                            "AND baobiao_name = ? AND date_year = ? AND date_season = ?"),
             {owner(), code, sheetName, period.year, period.season})
        .firstText(QStringLiteral("id"));
}

QString StoredReports::headerIdOfVersion(const QString& code, const ReportPeriod& period, const QString& versionId,
                                         const QString& sheetName)
{
    QString sql = QStringLiteral("SELECT id FROM t_baobiao_content WHERE user_name = ? AND nsrbm = ? "
                                 "AND version = ? AND date_year = ? AND date_season = ?");
    QVariantList params{owner(), code, versionId, period.year, period.season};
    if (!sheetName.isEmpty()) {
        sql += QStringLiteral(" AND baobiao_name = ?");
        params << sheetName;
    }
    return session_.connection().run(sql, params).firstText(QStringLiteral("id"));
}

bool StoredReports::periodStored(const QString& code, const ReportPeriod& period)
{
    return !session_.connection()
                .run(QStringLiteral("SELECT id FROM t_baobiao_content WHERE user_name = ? AND nsrbm = ? "
                                    "AND date_year = ? AND date_season = ? LIMIT 1"),
                     {owner(), code, period.year, period.season})
                .empty();
}

bool StoredReports::periodStoredByAnyUser(const QString& code, const ReportPeriod& period)
{
    return !session_.connection()
                .run(QStringLiteral("SELECT id FROM t_baobiao_content WHERE nsrbm = ? AND date_year = ? "
                                    "AND date_season = ? LIMIT 1"),
                     {code, period.year, period.season})
                .empty();
}

QStringList StoredReports::headerIdsOfPeriodByAnyUser(const QString& code, const ReportPeriod& period)
{
    QStringList ids;
    for (const StoredHeader& h : headersOfPeriodByAnyUser(code, period))
        ids << h.id;
    return ids;
}

std::vector<StoredHeader> StoredReports::headersOfPeriodByAnyUser(const QString& code, const ReportPeriod& period)
{
    std::vector<StoredHeader> headers;
    for (const QVariantMap& row :
         session_.connection()
             .run(QStringLiteral("SELECT id, baobiao_name FROM t_baobiao_content WHERE nsrbm = ? "
                                 "AND date_year = ? AND date_season = ?"),
                  {code, period.year, period.season})
             .rows)
        headers.push_back({textOf(row, "id"), textOf(row, "baobiao_name"), QString(), QString()});
    return headers;
}

QString StoredReports::addHeader(const QString& code, const QString& sheetName, const QString& versionId,
                                 const ReportPeriod& period, const QString& createTime)
{
    const DbResult r = session_.connection().run(
        QStringLiteral("INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, "
                       "date_year, date_season, create_time) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {owner(), code, sheetName, versionId, period.year, period.season, createTime});
    return QString::number(r.lastInsertId);
}

int StoredReports::deletePeriod(const StoredPeriod& p)
{
    DataConnection& conn = session_.connection();
    const QVariantList period{p.code, p.year, p.season, owner()};
    int removed = 0;
    QString failure;
    QString error;
    const bool done = conn.transaction(
        [&] {
            try {
                const DbResult headers =
                    conn.run(QStringLiteral("SELECT id, baobiao_name FROM t_baobiao_content WHERE nsrbm = ? "
                                            "AND date_year = ? AND date_season = ? AND user_name = ?"),
                             period);
                for (const QVariantMap& h : headers.rows) {
                    conn.run(QStringLiteral("DELETE FROM t_baobiao_value WHERE bb_content_id = ?"),
                             {textOf(h, "id")});
                    QVariantList named = period;
                    named << textOf(h, "baobiao_name");
                    removed += conn.run(QStringLiteral("DELETE FROM t_baobiao_content WHERE nsrbm = ? "
                                                       "AND date_year = ? AND date_season = ? AND user_name = ? "
                                                       "AND baobiao_name = ?"),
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

std::vector<CellEntry> StoredReports::cells(const QString& headerId)
{
    Statement q = session_.connection().prepare(
        QStringLiteral("SELECT row_num, col_num, value FROM t_baobiao_value WHERE bb_content_id = ?"));
    q.bind(1, headerId.toUtf8());
    std::vector<CellEntry> out;
    while (q.step())
        out.push_back({indexOf(q.columnValue(0)), indexOf(q.columnValue(1)), q.columnText(2)});
    return out;
}

void StoredReports::replaceCells(const QString& headerId, const std::vector<CellEntry>& cells)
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

std::optional<StoredTemplate> StoredReports::templateById(const QString& id)
{
    bool ok = false;
    const qlonglong n = id.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const DbResult r = session_.connection().run(
        QStringLiteral("SELECT version_id, baobiao_name, baobiao_zl FROM t_baobiao WHERE id = ?"), {n});
    if (r.empty())
        return std::nullopt;
    return StoredTemplate{r.firstText(QStringLiteral("version_id")), r.firstText(QStringLiteral("baobiao_name")),
                          r.firstText(QStringLiteral("baobiao_zl"))};
}

QString StoredReports::templateFileOf(const QString& versionId, const QString& category)
{
    return session_.connection()
        .run(QStringLiteral("SELECT baobiao_name FROM t_baobiao WHERE version_id = ? AND baobiao_zl = ?"),
             {versionId, category})
        .firstText(QStringLiteral("baobiao_name"));
}

QString StoredReports::templateFileOfVersion(const QString& versionId)
{
    return session_.connection()
        .run(QStringLiteral("SELECT baobiao_name FROM t_baobiao WHERE version_id = ?"), {versionId})
        .firstText(QStringLiteral("baobiao_name"));
}

} // namespace orlimet

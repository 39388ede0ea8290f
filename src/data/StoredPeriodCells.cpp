// The whole-taxpayer read of the analysis: every stored period with only the wanted
// cells, in two statements (headers, then the cells of all of them through the index
// on bb_content_id), never one per period.
#include "StoredReports.h"

#include "Session.h"

#include <unordered_map>

namespace orlimet {

std::vector<StoredPeriodCells> StoredReports::periodCellsOf(
    const QString& code, const std::map<QString, std::set<std::pair<int, int>>>& wanted)
{
    DataConnection& conn = session_.connection();
    // Headers in id order, so a later header of the same period and sheet replaces an earlier one.
    Statement headers = conn.prepare(QStringLiteral(
        "SELECT id, baobiao_name, version, date_year, date_season FROM t_baobiao_content "
        "WHERE user_name = ? AND nsrbm = ? ORDER BY id"));
    headers.bind(1, owner());
    headers.bind(2, code);
    struct Header {
        int period;
        QString sheet;
        const std::set<std::pair<int, int>>* cells;
    };
    std::unordered_map<qint64, Header> byId;
    std::vector<StoredPeriodCells> periods;
    std::map<std::pair<int, int>, int> periodIndex; // (year, season) -> index into periods
    std::map<std::pair<int, QString>, qint64> latest; // (period, sheet) -> latest header id
    while (headers.step()) {
        const QString year = headers.columnText(3);
        const QString season = headers.columnText(4);
        bool okYear = false, okSeason = false;
        const int y = year.toInt(&okYear);
        const int s = season.toInt(&okSeason);
        if (!okYear || !okSeason || s < 1 || s > 4)
            continue; // not a period the analysis can place
        auto [it, added] = periodIndex.emplace(std::make_pair(y, s), static_cast<int>(periods.size()));
        if (added)
            periods.push_back({ReportPeriod{year, season}, QString(), {}});
        StoredPeriodCells& p = periods[it->second];
        const QString version = headers.columnText(2);
        if (p.versionId.isEmpty())
            p.versionId = version;
        const QString sheet = headers.columnText(1);
        if (!wanted.count(sheet))
            continue;
        p.sheets[sheet]; // stored, even when it holds no cell
        latest[{it->second, sheet}] = headers.columnValue(0).toLongLong();
    }
    for (const auto& [where, id] : latest)
        byId[id] = Header{where.first, where.second, &wanted.at(where.second)};
    if (!byId.empty()) {
        // The cells of all of the taxpayer's headers at once; the join reaches them through
        // ix_baobiao_value_header (bb_content_id is text, hence the cast).
        // Only the sheets wanted: one placeholder per sheet name, each bound.
        QStringList marks;
        for (size_t i = 0; i < wanted.size(); ++i)
            marks << QStringLiteral("?");
        Statement cells = conn.prepare(
            QStringLiteral("SELECT c.id, v.row_num, v.col_num, v.value FROM t_baobiao_content c "
                           "JOIN t_baobiao_value v ON v.bb_content_id = CAST(c.id AS TEXT) "
                           "WHERE c.user_name = ? AND c.nsrbm = ? AND c.baobiao_name IN (%1)")
                .arg(marks.join(QLatin1Char(','))));
        cells.bind(1, owner());
        cells.bind(2, code);
        int index = 3;
        for (const auto& entry : wanted)
            cells.bind(index++, entry.first);
        while (cells.step()) {
            const auto h = byId.find(cells.columnValue(0).toLongLong());
            if (h == byId.end())
                continue;
            const std::pair<int, int> at{cells.columnInt(1), cells.columnInt(2)};
            if (h->second.cells->count(at))
                periods[h->second.period].sheets[h->second.sheet][at] = cells.columnText(3);
        }
    }
    std::vector<std::pair<std::pair<int, int>, int>> order(periodIndex.begin(), periodIndex.end());
    std::vector<StoredPeriodCells> sorted;
    sorted.reserve(periods.size());
    for (const auto& entry : order) // std::map: already by year, then season
        sorted.push_back(std::move(periods[entry.second]));
    return sorted;
}

} // namespace orlimet

#include "HistoryLogic.h"

#include "common/UiServices.h"
#include "data/ReportPeriod.h"
#include "data/BlankText.h"
#include "data/Database.h"
#include "data/Lookups.h"
#include "data/Session.h"
#include "entry/ReportEntryContext.h"

#include <QSet>
#include <map>

namespace orlimet {

namespace {

// Month ranges of the season codes met in one listing, looked up once each.
class MonthRanges {
public:
    explicit MonthRanges(Session& session) : session_(session) {}
    QString of(const QString& season)
    {
        auto it = known_.find(season);
        if (it == known_.end())
            it = known_.emplace(season, seasonToMonthRange(session_, season)).first;
        return it->second;
    }

private:
    Session& session_;
    std::map<QString, QString> known_;
};

} // namespace

PeriodDetails periodDetails(Session& session, const StoredPeriod& p)
{
    PeriodDetails d;
    for (const StoredHeader& h : StoredReports(session).headersOfPeriod(p.code, ReportPeriod{p.year, p.season})) {
        if (d.versionId.isEmpty())
            d.versionId = h.versionId;
        if (d.createTime.isEmpty())
            d.createTime = h.createTime;
        d.sheetNames << h.sheetName;
    }
    return d;
}

std::vector<PeriodItem> historyDateItems(Session& session, const QString& code)
{
    std::vector<PeriodItem> items;
    QSet<QString> seen;
    MonthRanges months(session);
    for (const StoredPeriod& p : StoredReports(session).periodsOf(code)) {
        if (isOnlySpaces(p.year) || isOnlySpaces(p.season))
            continue;
        const QString text = p.year + QStringLiteral("年") + months.of(p.season) + QStringLiteral("月");
        if (seen.contains(text))
            continue;
        seen.insert(text);
        items.push_back({text, p});
    }
    return items;
}

bool viewHistoryPeriod(ReportEntryContext& entry, UiServices& ui, const std::optional<PeriodItem>& item)
{
    if (!item || isOnlySpaces(item->text)) {
        ui.message(HistoryTexts::chooseValidPeriod());
        return false;
    }
    if (!entry.confirmLeavingEdits())
        return false;
    const StoredPeriod& p = item->period;
    // The period belongs to the viewer's taxpayer: the entry window must show that
    // taxpayer, or a later save would store these values under another one.
    if (entry.taxpayerCode() != p.code && !entry.selectTaxpayer(p.code)) {
        ui.message(HistoryTexts::chooseValidPeriod());
        return false;
    }
    return entry.showStoredPeriod(p.code, ReportPeriod{p.year, p.season});
}

std::optional<PeriodFilter> historySearchFilter(const QString& code, const QString& year, const QString& period)
{
    auto given = [](const QString& text) { return isOnlySpaces(text) ? QString() : text; };
    const QString y = given(year);
    const QString season = given(monthRangeToSeason(period));
    if (y.isEmpty() != season.isEmpty())
        return std::nullopt;
    return PeriodFilter{given(code), y, season};
}

std::vector<FoundPeriod> searchHistory(Session& session, const PeriodFilter& filter)
{
    std::vector<FoundPeriod> rows;
    MonthRanges months(session);
    for (const StoredPeriod& p : StoredReports(session).search(filter))
        if (!isOnlySpaces(p.code))
            rows.push_back({p, months.of(p.season)});
    return rows;
}

int deleteCheckedPeriods(Session& session, UiServices& ui, const std::vector<StoredPeriod>& checked)
{
    if (checked.empty()) {
        ui.message(HistoryTexts::nothingChecked());
        return 0;
    }
    if (ui.question(HistoryTexts::confirmDelete(static_cast<int>(checked.size())), UiTexts::programTitle(),
                    UiServices::Buttons::OkCancelDefaultCancel)
        != UiServices::Answer::Ok)
        return 0;
    StoredReports store(session);
    int deleted = 0;
    for (const StoredPeriod& p : checked) {
        try {
            store.deletePeriod(p);
        } catch (const DataError& e) {
            ui.message(HistoryTexts::deleteFailed() + e.message(), UiTexts::programTitle(),
                       UiServices::Icon::Critical);
            return deleted;
        }
        ++deleted;
    }
    ui.message(HistoryTexts::deleted());
    return deleted;
}

} // namespace orlimet

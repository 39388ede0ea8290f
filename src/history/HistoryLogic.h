#pragma once
// What the history viewer and the history management window do, without widgets:
// the period list of a taxpayer, the details of a period, viewing a period in the
// report entry window, the search filter, and deleting the checked periods.
#include "data/StoredReports.h"

#include <QStringList>

#include <QString>
#include <optional>
#include <vector>

namespace orlimet {

class ReportEntryContext;
class Session;
class UiServices;

namespace HistoryTexts {
inline QString chooseValidPeriod() { return QStringLiteral("请选择正确所属期！"); }
inline QString incompleteDate() { return QStringLiteral("输入完整日期"); }
inline QString deleted() { return QStringLiteral("删除成功"); }
inline QString nothingChecked() { return QStringLiteral("没有选中要删除的报表所属期，请先勾选。"); }
inline QString confirmDelete(int periods)
{
    return QStringLiteral("确定要删除选中的%1期报表数据吗？删除后不能恢复。").arg(periods);
}
inline QString deleteFailed() { return QStringLiteral("删除失败，这一期报表数据保持原样。\n"); }
inline QString searchHint()
{
    return QStringLiteral("提示：可以利用\"纳税人编码\"或者\"报表所属期\"中的任意一个作为查询条件,"
                          "也可以两个全选或者全不选,但是选\"报表所属期\"的时候必须\"年、月\"全写上");
}
} // namespace HistoryTexts

// What the viewer shows of a period.
struct PeriodDetails {
    QString versionId;      // first non-empty version of its headers
    QString createTime;     // first non-empty create_time
    QStringList sheetNames; // baobiao_name of every header, in the order returned
};
PeriodDetails periodDetails(Session& session, const StoredPeriod& period);

// One entry of the viewer's period list: its text and the period it stands for.
struct PeriodItem {
    QString text; // year "年" month range "月", e.g. 2010年1-12月
    StoredPeriod period;
};

// One row of the management window's list.
struct FoundPeriod {
    StoredPeriod period;
    QString monthRange; // shown in the third column
};

// The viewer's list: every period of the taxpayer's headers with a year and a season,
// once per text, in the order of the first header of each.
std::vector<PeriodItem> historyDateItems(Session& session, const QString& code);

// Views a period in the report entry window: asks before it replaces unsaved edits,
// makes the period's taxpayer the window's, and shows the stored period there. True
// when the period is shown (the viewer then closes). No item: "请选择正确所属期！".
bool viewHistoryPeriod(ReportEntryContext& entry, UiServices& ui, const std::optional<PeriodItem>& item);

// The filter of a search; none when exactly one of year and season is given.
std::optional<PeriodFilter> historySearchFilter(const QString& code, const QString& year, const QString& period);
// The periods of the search whose taxpayer code is not blank.
std::vector<FoundPeriod> searchHistory(Session& session, const PeriodFilter& filter);

// Deletes the checked periods, each atomically, after one question (取消 the default);
// "删除成功" at the end. None checked: says so and deletes nothing. A failing period is
// reported and ends the run; the periods before it stay deleted. Returns the periods deleted.
int deleteCheckedPeriods(Session& session, UiServices& ui, const std::vector<StoredPeriod>& checked);

} // namespace orlimet

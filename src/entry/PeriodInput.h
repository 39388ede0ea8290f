#pragma once
// Checks of the year and period texts that the user may type into the period boxes,
// before a save stores them or a previous-period load counts back from them.
#include <QString>

namespace orlimet {

// Four digits, not starting with 0 ("2009").
bool isReportYear(const QString& year);
// One of "1-3", "1-6", "1-9", "1-12".
bool isMonthRangeText(const QString& period);

// Empty when both texts are usable; otherwise the message that refuses them.
QString typedPeriodMessage(const QString& year, const QString& period);


} // namespace orlimet

#include "PeriodInput.h"
#include "entry/EntryTexts.h"

namespace orlimet {

bool isReportYear(const QString& year)
{
    if (year.size() != 4 || year.at(0) == QLatin1Char('0'))
        return false;
    for (QChar c : year)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool isMonthRangeText(const QString& period)
{
    return period == QLatin1String("1-3") || period == QLatin1String("1-6")
        || period == QLatin1String("1-9") || period == QLatin1String("1-12");
}

QString typedPeriodMessage(const QString& year, const QString& period)
{
    if (!isReportYear(year))
        return EntryTexts::badYear();
    if (!isMonthRangeText(period))
        return EntryTexts::badPeriod();
    return {};
}

} // namespace orlimet

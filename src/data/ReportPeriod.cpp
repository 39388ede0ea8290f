#include "ReportPeriod.h"

#include "Lookups.h"

namespace orlimet {

ReportPeriod ReportPeriod::fromMonthRange(const QString& yearText, const QString& monthRange)
{
    return {yearText, monthRangeToSeason(monthRange)};
}

} // namespace orlimet

#pragma once
// A change counter per stored period, so that a save can tell whether the period is
// still as it was when the window loaded it. Two copies of the program on one data file
// (two windows, a shared folder, a double start) would otherwise each replace the whole
// period from their own grid, and the first one's figures would be lost without a word.
// The table is made when missing, so older data files open as before.
#include "ReportPeriod.h"

#include <QString>

namespace orlimet {

class Session;

struct PeriodStamp {
    qint64 count = 0; // 0: never saved since the counter exists
    QString by;       // "alice（主机 office-pc）"
    QString at;       // "yyyy-MM-dd HH:mm:ss"
    bool operator==(const PeriodStamp& o) const { return count == o.count; }
    bool operator!=(const PeriodStamp& o) const { return count != o.count; }
};

class PeriodStamps {
public:
    explicit PeriodStamps(Session& session) : session_(session) {}

    // The period's stamp for the signed-in user; count 0 when there is none.
    PeriodStamp of(const QString& code, const ReportPeriod& period);
    // Counts one more change by this program (call inside the change's transaction);
    // returns the new stamp.
    PeriodStamp bump(const QString& code, const ReportPeriod& period);

    // Who this program is, as a stamp names it.
    QString self() const;

private:
    bool tableExists();

    Session& session_;
};

} // namespace orlimet

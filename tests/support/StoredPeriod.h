#pragma once
// A period stored as the program stores it (a header row per sheet in t_baobiao_content,
// its cells in t_baobiao_value), written straight into the data file for tests that
// need stored data without saving through the report entry window.
#include "workbook/CellTransfer.h"

#include <QString>

#include <utility>
#include <vector>

namespace orlimet {

class Session;

struct StoredPeriodKey {
    QString user;
    QString code; // the taxpayer
    QString version; // "2007", "2005"
    QString year;
    QString season; // date_season: "1" .. "4"
    QString createTime = QStringLiteral("t");
};

// One sheet of a period: its header and cells, in one transaction unless one is open
// already. The header's id, or empty text (and a test failure) when the data file refuses.
QString storeSheet(Session& session, const StoredPeriodKey& key, const QString& sheet,
                   const std::vector<CellEntry>& cells = {});

// Sheets in the order given, each as storeSheet stores it; false (with a test failure)
// when the data file refuses one.
bool storePeriod(Session& session, const StoredPeriodKey& key,
                 const std::vector<std::pair<QString, std::vector<CellEntry>>>& sheets);

} // namespace orlimet

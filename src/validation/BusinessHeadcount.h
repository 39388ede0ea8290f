#pragma once
// The line of the 经营信息表 whose change against the previous period the business check
// reports: the typed 期末从业人员 line. Row 5 shows the same figure in the current
// layouts, but a period stored before that change holds a cumulative amount in C5;
// the typed line kept its row in every layout, so both periods compare people with people.
class QString;

namespace orlimet {

class Workbook;

// The row of the typed headcount line on the workbook's 经营信息表 (the template of the
// period checked); 5 when there is no workbook, no such sheet or no such line.
int businessCompareRow(const Workbook* workbook);

} // namespace orlimet

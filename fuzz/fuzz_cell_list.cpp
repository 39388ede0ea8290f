// Any text as a stored cell list: parse it, write it into a sheet as the restore of a
// period does, and read the written cells back as a list.
#include "workbook/CellTransfer.h"
#include "workbook/Workbook.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const QString list = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<orlimet::CellEntry> entries = orlimet::parseCellValueList(list);
    // What a writer formats, a reader gives back unchanged (';' travels as '；').
    const std::vector<orlimet::CellEntry> again = orlimet::parseCellValueList(orlimet::formatCellValueList(entries));
    if (again.size() != entries.size())
        std::abort();
    orlimet::Workbook wb;
    const int s = wb.addSheet(QStringLiteral("表"));
    wb.setFormula(s, 2, 2, QStringLiteral("SUM(A1:C3)"));
    orlimet::writeListToSheet(wb, s, list);
    orlimet::readRangeAsList(wb, s, 1, 1, 40, 10);
    return 0;
}

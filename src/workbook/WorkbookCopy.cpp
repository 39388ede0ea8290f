#include "WorkbookCopy.h"

#include "Workbook.h"

namespace orlimet {

void copyWorkbookContent(const Workbook& wb, Workbook& out)
{
    out.clear();
    out.styles() = wb.styles();
    for (int i = 1; i <= wb.sheetCount(); ++i)
        out.sheet(out.addSheet(wb.sheet(i).name())) = wb.sheet(i);
    out.setActiveSheet(wb.activeSheet());
    out.recalculateAll();
}

} // namespace orlimet

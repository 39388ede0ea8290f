#include "ChoiceTexts.h"

#include "workbook/Workbook.h"
#include "workbook/WorkbookCopy.h"

namespace orlimet {

void copyWithChoiceTexts(const Workbook& wb, Workbook& out)
{
    copyWorkbookContent(wb, out);
    for (int i = 1; i <= out.sheetCount(); ++i) {
        for (const DropDownObject& d : out.sheet(i).dropDowns) {
            if (d.selection < 0 || d.selection >= d.items.size())
                continue;
            // The object spans x1..x2 and y1..y2 in grid coordinates from 0: its cell is
            // the one right of x1 and below y1 (C9 for x 2, y 8).
            out.setValue(i, d.y1 + 1, d.x1 + 1, Value::text(d.items.at(d.selection)));
        }
    }
}

} // namespace orlimet

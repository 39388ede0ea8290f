#include "BasicInfoDropDowns.h"

#include "workbook/Workbook.h"

namespace orlimet {

namespace {

// The object's top-left corner, as column and row from 0.
constexpr int kColumn = 2;
constexpr int kProductRow = 2;
constexpr int kStatusRow = 8;
constexpr int kCollectorRow = 9;
// Its bottom-right corner: the list opens over the rows below.
constexpr int kRightColumn = 3;
constexpr int kBottomRow = 15;

const QStringList kStatusItems = {QStringLiteral("扩大经营"), QStringLiteral("正常经营"),
                                  QStringLiteral("减产经营"), QStringLiteral("半停产"), QStringLiteral("停产")};
const QStringList kCollectorItems = {QStringLiteral("国税"), QStringLiteral("地税"),
                                     QStringLiteral("国税地税混合"), QStringLiteral("不征收")};

int createList(Workbook& workbook, int sheet, int row, const QStringList& items)
{
    const int id = workbook.createDropDown(sheet, kColumn, row, kRightColumn, kBottomRow);
    for (const QString& item : items)
        workbook.addDropDownItem(id, item);
    return id;
}

} // namespace

BasicInfoDropDowns createBasicInfoDropDowns(Workbook& workbook, int sheet, const QStringList* productItems)
{
    BasicInfoDropDowns ids;
    if (productItems)
        ids.product = createList(workbook, sheet, kProductRow, *productItems);
    ids.status = createList(workbook, sheet, kStatusRow, kStatusItems);
    ids.collector = createList(workbook, sheet, kCollectorRow, kCollectorItems);
    return ids;
}

BasicInfoDropDowns basicInfoDropDowns(const Workbook& workbook)
{
    BasicInfoDropDowns ids;
    for (int s = 1; s <= workbook.sheetCount(); ++s) {
        for (const DropDownObject& d : workbook.sheet(s).dropDowns) {
            if (d.x1 != kColumn)
                continue;
            int* slot = d.y1 == kProductRow ? &ids.product
                : d.y1 == kStatusRow        ? &ids.status
                : d.y1 == kCollectorRow     ? &ids.collector
                                            : nullptr;
            if (slot && *slot == 0)
                *slot = d.id;
        }
    }
    return ids;
}

} // namespace orlimet

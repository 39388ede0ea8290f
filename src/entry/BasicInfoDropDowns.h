#pragma once
// The drop-downs over C3, C9 and C10 of the basic information sheet belong to the
// workbook that shows them: their ids are found from the sheet's objects, so whoever
// holds the workbook (the entry, save-as, tests) reads the same ones.
#include <QStringList>

#include <array>

namespace orlimet {

class Workbook;

// Grid object ids; 0 when the workbook has no such drop-down (an unknown id selects
// nothing and reads as -1).
struct BasicInfoDropDowns {
    int product = 0;   // C3, not offered for industry "3"
    int status = 0;    // C9
    int collector = 0; // C10

    std::array<int, 3> all() const { return {product, status, collector}; }
};

// Creates the drop-downs on the sheet; the product one only when productItems is given.
BasicInfoDropDowns createBasicInfoDropDowns(Workbook& workbook, int sheet, const QStringList* productItems);

// The drop-downs the workbook holds now, by the cells they stand over.
BasicInfoDropDowns basicInfoDropDowns(const Workbook& workbook);

} // namespace orlimet

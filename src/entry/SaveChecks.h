#pragma once
// The checks a save runs before it writes anything, in their fixed order.
#include <QString>
#include <functional>

namespace orlimet {

// The common precondition of the window's commands; empty text when all is set.
QString optionValidate(const QString& taxpayerCode, const QString& versionLabel,
                       const QString& yearText, const QString& periodText);

// What the basic-information checks look at on the first sheet.
struct BasicInfoInput {
    QString industryCode;
    int product = -1;   // drop-down positions, -1 when nothing is chosen
    int status = -1;
    int collector = -1;
    std::function<QString(int row)> columnCText; // CellText of C<row> on the first sheet
};

// The first failing basic-information check ("主营产品必须选择", ...), or empty text.
// *row, when given, gets the row of column C to fill (0 when all is set).
QString basicInfoMessage(const BasicInfoInput& in, int* row = nullptr);


} // namespace orlimet

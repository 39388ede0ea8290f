#pragma once
// The colour a number format gives a value, as in "#,##0.00;[Red]-#,##0.00", for painting.
#include "../Value.h"

#include <QColor>
#include <QString>

namespace orlimet {

// The colour of the format section that shows the value ([Red], [Blue], [Color3], ...);
// an invalid QColor when that section names none.
QColor formatColor(const QString& numberFormat, const Value& value);

} // namespace orlimet

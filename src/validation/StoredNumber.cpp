#include "StoredNumber.h"

#include "workbook/TypedEntry.h"

namespace orlimet {

std::optional<double> storedNumber(const QString& text)
{
    return numberOfText(text);
}

} // namespace orlimet

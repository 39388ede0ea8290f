#pragma once
// Excel's rules for turning one kind of value into another, and for comparing values.
#include "../Value.h"

namespace orlimet {

// Number for arithmetic: empty is 0, TRUE is 1, numeric text is read as typed
// ("3", " 1,234 ", "10%"); other text is #VALUE!. Errors pass through.
Value toNumberValue(const Value& v);
// Text for &: numbers in general format (up to 15 significant digits), TRUE/FALSE, empty "".
Value toTextValue(const Value& v);
// Condition: numbers are true when not 0, empty is false, text "TRUE"/"FALSE" in any case;
// other text is #VALUE!.
Value toBooleanValue(const Value& v);

// The general-format text of a number, as & and text functions use it.
QString numberText(double d);

// Equality within the last bits of a double, so 0.1+0.2 equals 0.3 as spreadsheets see it.
bool approxEqual(double a, double b);
double approxAdd(double a, double b);
double approxSubtract(double a, double b);

// Ordering for = < > and friends: numbers < text < booleans, text without regard to case;
// an empty operand takes the other side's kind (0, "" or FALSE). Neither may be an error.
int compareValues(const Value& a, const Value& b);

} // namespace orlimet

#pragma once
// Decimal rounding as spreadsheets do it: values are first taken at 15 significant
// digits, so 2.675 (stored as 2.67499999999999982...) rounds to 2.68.

namespace orlimet {

enum class RoundingMode { HalfAwayFromZero, AwayFromZero, TowardZero };

// Digits are truncated toward zero. Past 308 either way no double has a digit to
// round at: the number itself, or 0 (infinite when rounding away from zero, which the
// formula functions show as #NUM!).
double roundToDigits(double x, double digits, RoundingMode mode);
// floor() of the value taken at 15 significant digits.
double approxFloor(double x);

} // namespace orlimet

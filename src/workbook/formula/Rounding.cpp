#include "Rounding.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace orlimet {

namespace {
// The double nearest to x written with 15 significant digits. QString conversions
// use the C locale whatever the process locale is.
double fifteenDigits(double x)
{
    return QString::number(x, 'e', 14).toDouble();
}
} // namespace

double roundToDigits(double x, double digitCount, RoundingMode mode)
{
    if (!std::isfinite(x) || x == 0)
        return x;
    // Compared as a double first: converting a huge count to int is undefined.
    const double whole = std::trunc(digitCount);
    if (std::isnan(whole))
        return whole;
    // No double has a digit past 10^-308 left to round, nor a multiple of 10^309 to round to.
    if (whole > 308)
        return x;
    if (whole < -308)
        return mode == RoundingMode::AwayFromZero ? std::copysign(HUGE_VAL, x) : 0.0;
    const int digits = static_cast<int>(whole);
    const double scale = std::pow(10.0, std::abs(digits));
    const double a = std::fabs(x);
    const double scaled = digits >= 0 ? a * scale : a / scale;
    // Beyond 2^52 a double has no fraction left to round.
    if (!std::isfinite(scaled) || scaled >= 4503599627370496.0)
        return x;
    const double snapped = fifteenDigits(scaled);
    double r = 0;
    switch (mode) {
    case RoundingMode::HalfAwayFromZero: r = std::floor(snapped + 0.5); break;
    case RoundingMode::AwayFromZero: r = std::ceil(snapped); break;
    case RoundingMode::TowardZero: r = std::floor(snapped); break;
    }
    const double result = digits >= 0 ? r / scale : r * scale;
    if (result == 0)
        return 0; // no negative zero
    return x < 0 ? -result : result;
}

double approxFloor(double x)
{
    if (!std::isfinite(x))
        return x;
    return std::floor(fifteenDigits(x));
}

} // namespace orlimet

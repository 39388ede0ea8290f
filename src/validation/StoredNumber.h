#pragma once
// The one reading of a stored cell value as a number, shared by the numeric check
// and every later conversion, so whatever the check accepts converts without error.
#include <QString>

#include <optional>

namespace orlimet {

// Blanks around, an optional sign, digits with an optional decimal point ("12",
// "-0.5", ".5", "5."), an optional exponent ("1E+15", "1.5e-05"); finite values only.
// nullopt for anything else, empty text included.
std::optional<double> storedNumber(const QString& text);

} // namespace orlimet

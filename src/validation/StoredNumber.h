#pragma once
// The one reading of a stored cell value as a number, shared by the numeric check
// and every later conversion, so whatever the check accepts converts without error.
#include <QString>

#include <optional>

namespace orlimet {

// A stored value read as the grid reads typed text (numberOfText): "12", "-0.5",
// "1E+15", and the forms Chinese input methods and accountants type ("１２３",
// "－500", "(500)", "1,234"), so the check never rejects what the grid takes as a
// number. nullopt for anything else, empty text included.
std::optional<double> storedNumber(const QString& text);

} // namespace orlimet

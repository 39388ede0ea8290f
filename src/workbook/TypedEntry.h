#pragma once
// How text typed into a cell is understood, as a spreadsheet does it. The one reading
// of number text: the grid's entry, paste, the import and the numeric check of a
// verification all go through numberOfText, so none of them disagrees with another.
#include "Value.h"

#include <QString>

#include <optional>

namespace orlimet {

// Numeric text in any form a user types: "12", "-3.5", ".5", "5.", "1.5E3", "10%",
// "1,234.5" (grouping by thousands only, so "1,2" stays text), "(500)" and "（500）"
// for -500, surrounding blanks. Full-width forms as Chinese input methods give them
// ("１２３", "－500", "＋", "，", "．", "％", the ideographic space) count as their
// ASCII twins. Finite values only; nullopt for anything else ("1-3", "abc", "12元").
std::optional<double> numberOfText(const QString& text);

// numberOfText as a flag and an out value.
bool parseTypedNumber(const QString& text, double* out);

} // namespace orlimet

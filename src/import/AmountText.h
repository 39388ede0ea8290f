#pragma once
// An amount as accountants write it in a spreadsheet cell stored as text:
// "1,234.50", "(1,234.50)" and "（1,234.50）" for -1234.5, "-1234.5" and "1234.5-",
// full-width digits, "¥1,234.50". Empty, "-" and "—" mean nothing to enter. Anything
// else (words, dates, "N/A", "1,23,4", "12.3.4", "10%") is unreadable: never guessed.
#include <QString>

namespace orlimet {

struct AmountReading {
    enum class Kind { Nothing, Number, Unreadable };
    Kind kind = Kind::Nothing;
    double value = 0;
};

AmountReading readAmountText(const QString& text);

} // namespace orlimet

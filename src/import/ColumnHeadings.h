#pragma once
// What an amount column holds, from its heading. Statements name the same column in
// several ways (期末余额, 期末数; 本期金额, 本年累计数 …); each heading belongs to one kind.
// Two headings of one kind are still told apart where both stand in one statement
// (the 2001 income statement has 本月数 and 本年累计数): an exact heading wins over its kind.
#include <QString>

namespace orlimet {

enum class AmountKind { None, Closing, Opening, Current, Previous, Month };

// None when the text is no amount heading known here.
AmountKind amountKindOf(const QString& heading);
// "行次", "行号", "栏次" and the like.
bool isLineNumberHeading(const QString& heading);

} // namespace orlimet

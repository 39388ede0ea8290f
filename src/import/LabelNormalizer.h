#pragma once
// Item labels, column headings and sheet names compared as accountants read them:
// without blanks, full- and half-width forms alike, without the leading numbering
// ("一、", "（一）", "1.", "①") and the prefixes "其中：", "加：", "减：", and without a
// closing colon ("流动资产：").
#include <QString>

namespace orlimet {

QString normalizeLabel(const QString& label);
// The normalized label without its parenthesised parts, so that
// "营业利润（亏损以“－”号填列）" meets "营业利润" and "期末余额(元)" meets "期末余额".
QString looseLabel(const QString& label);

} // namespace orlimet

#pragma once
// Evaluates a template rule row the way the verification does: operands from
// stored periods, numbers through their 15-digit text, exact double arithmetic,
// "+"/"-" before comparisons, left to right; and the message line it reports.
#include "TemplateCells.h"

#include <map>
#include <utility>

namespace orlimet::templatetest {

using PeriodKey = std::pair<int, int>; // year, season code
using StoredPeriods = std::map<PeriodKey, StoredPeriod>;

struct RuleOutcome {
    bool evaluated = false; // false: an operand had no stored value (the rule is skipped)
    bool holds = false;
    QString condition;      // as the statement would read, for messages
    QString message;        // the line a failing rule reports, after the taxpayer code
};

RuleOutcome evaluateRule(const RuleRow& rule, const StoredPeriods& periods, int year, int season);

} // namespace orlimet::templatetest

#pragma once
// Fills a loaded template with an honest, consistent statement: the balance
// sheet balances, the cash-flow statement agrees with the balance sheet and its
// supplementary information, cumulative figures cover the month, the year's
// opening cash is last year's closing cash. Whole-number cells (headcounts) do not
// scale: a business that grows its amounts keeps its staff.
#include "TemplateCells.h"

#include <random>

namespace orlimet::templatetest {

class StatementBuilder {
public:
    // Same seed, different scale: the same statement with every typed amount scaled.
    StatementBuilder(unsigned seed, double scale) : random_(seed), scale_(scale) {}

    // The company also holds cash equivalents (a bond due within three months):
    // closing cash and cash equivalents exceed 货币资金, which does not hold them.
    StatementBuilder& withCashEquivalents()
    {
        cashEquivalents_ = true;
        return *this;
    }

    // previous: an earlier stored period, put through each sheet's mode and
    // column map first (as loading the previous period does); may be null.
    void fill(Workbook& wb, const StoredPeriod* previous);

private:
    void loadPrevious(Workbook& wb, const StoredPeriod& previous);
    void fillBasicInformation(Workbook& wb);
    void fillReports(Workbook& wb);
    void makeConsistent(Workbook& wb, const StoredPeriod* previous);

    std::mt19937 random_;
    double scale_;
    bool cashEquivalents_ = false;
};

// Row of the n-th cell of column col whose text equals label (or contains it);
// 0 when there is none.
int rowOfLabel(const Workbook& wb, int sheet, int col, const QString& label, bool contains = false,
               int occurrence = 1);
// A cell's value in whole cents.
long long cents(const Workbook& wb, int sheet, int row, int col);
void enterCents(Workbook& wb, int sheet, int row, int col, long long cents);
bool isUnlockedInput(const Workbook& wb, int sheet, int row, int col);
QString labelText(const Workbook& wb, int sheet, int row, int col);

} // namespace orlimet::templatetest

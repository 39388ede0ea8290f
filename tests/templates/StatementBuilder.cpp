#include "StatementBuilder.h"

#include <cmath>

namespace orlimet::templatetest {

QString labelText(const Workbook& wb, int sheet, int row, int col)
{
    const Cell* c = wb.sheet(sheet).cell(row, col);
    return c && c->value.isText() ? c->value.asText().trimmed() : QString();
}

int rowOfLabel(const Workbook& wb, int sheet, int col, const QString& label, bool contains, int occurrence)
{
    for (int row = 1; row < 5000; ++row) {
        const QString text = labelText(wb, sheet, row, col);
        if ((contains ? text.contains(label) : text == label) && --occurrence == 0)
            return row;
    }
    return 0;
}

long long cents(const Workbook& wb, int sheet, int row, int col)
{
    const Cell* c = wb.sheet(sheet).cell(row, col);
    return c && c->value.isNumber() ? std::llround(c->value.asNumber() * 100) : 0;
}

void enterCents(Workbook& wb, int sheet, int row, int col, long long value)
{
    const QString sign = value < 0 ? "-" : "";
    const long long a = std::llabs(value);
    wb.enter(sheet, row, col, QString("%1%2.%3").arg(sign).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0')));
}

bool isUnlockedInput(const Workbook& wb, int sheet, int row, int col)
{
    const Cell* c = wb.sheet(sheet).cell(row, col);
    return c && !c->hasFormula() && !wb.styleOf(sheet, row, col).locked;
}

static bool isEmptyCell(const Workbook& wb, int sheet, int row, int col)
{
    const Cell* c = wb.sheet(sheet).cell(row, col);
    return !c || (!c->hasFormula() && c->value.isEmpty());
}

void StatementBuilder::fill(Workbook& wb, const StoredPeriod* previous)
{
    if (previous)
        loadPrevious(wb, *previous);
    fillBasicInformation(wb);
    fillReports(wb);
    makeConsistent(wb, previous);
}

void StatementBuilder::loadPrevious(Workbook& wb, const StoredPeriod& previous)
{
    for (int s = 2; s <= wb.sheetCount(); ++s) {
        const QString mode = storedText(wb, s, 5050, 1).left(1);
        if (mode != "1" && mode != "2" && mode != "3")
            continue;
        const auto source = previous.find(wb.sheet(s).name());
        if (source == previous.end())
            continue;
        for (const auto& [cell, text] : source->second) {
            if (mode == "3" && cell.first <= 22)
                continue;
            for (const auto& [from, to] : columnMap(wb, s))
                if (cell.second == from && !text.isEmpty() && isEmptyCell(wb, s, cell.first, to))
                    wb.enter(s, cell.first, to, text);
        }
    }
}

void StatementBuilder::fillBasicInformation(Workbook& wb)
{
    // Codes and quantities as digits; C3, C9, C10 take the drop-down positions.
    const QStringList values = {"2", "110", "0111", "35", "500", "1998", "1", "0", "04711234567", "010010", "20090715"};
    for (int row = 3; row <= 13; ++row)
        if (isUnlockedInput(wb, 1, row, 3) || isEmptyCell(wb, 1, row, 3))
            if (!wb.styleOf(1, row, 3).locked)
                wb.enter(1, row, 3, values[row - 3]);
}

void StatementBuilder::fillReports(Workbook& wb)
{
    std::uniform_int_distribution<long long> amount(10000, 900000000); // 100.00 to 9,000,000.00
    for (int s = 2; s <= wb.sheetCount(); ++s)
        for (const CellRange& r : inputRanges(wb, s))
            for (int row = r.top; row <= r.bottom; ++row)
                for (int col = r.left; col <= r.right; ++col) {
                    if (!isEmptyCell(wb, s, row, col) || wb.styleOf(s, row, col).locked)
                        continue;
                    const long long drawn = amount(random_);
                    if (wb.styleOf(s, row, col).numberFormat == "0")
                        wb.enter(s, row, col, QString::number(drawn / 10000 + 1));
                    else
                        enterCents(wb, s, row, col, std::llround(drawn * scale_));
                }
}

void StatementBuilder::makeConsistent(Workbook& wb, const StoredPeriod* previous)
{
    const int bs = wb.findSheet("资产负债表");
    const int is = wb.findSheet("利润表");
    const int cf = wb.findSheet("现金流量表");
    const bool v2005 = labelText(wb, is, 3, 3) == "本月数";
    const bool small = labelText(wb, is, 3, 4) == "本月金额"; // 小企业会计准则: the year to date first

    // The month is part of the year to date.
    if (v2005)
        for (int row = 4; row < 5000; ++row)
            if (isUnlockedInput(wb, is, row, 3))
                enterCents(wb, is, row, 3, cents(wb, is, row, 4) * 3 / 10);
    if (small)
        for (const int sheet : {is, cf})
            for (int row = 4; row < 5000; ++row)
                if (isUnlockedInput(wb, sheet, row, 4))
                    enterCents(wb, sheet, row, 4, cents(wb, sheet, row, 3) * 3 / 10);

    long long cashAtEnd = 0;
    if (v2005) {
        // Supplementary information of the 2001 layout: net profit from the income
        // statement, "other" closes the indirect method, cash balances give the increase.
        const int profit = rowOfLabel(wb, cf, 1, "净利润");
        enterCents(wb, cf, profit, 3, cents(wb, is, rowOfLabel(wb, is, 1, "净利润（", true), 4));
        const int other = rowOfLabel(wb, cf, 1, "其他");
        const int direct = rowOfLabel(wb, cf, 1, "经营活动产生的现金流量净额");
        const int indirect = rowOfLabel(wb, cf, 1, "经营活动产生的现金流量净额", false, 2);
        enterCents(wb, cf, other, 3, 0);
        enterCents(wb, cf, other, 3, cents(wb, cf, direct, 3) - cents(wb, cf, indirect, 3));
        if (cashEquivalents_)
            enterCents(wb, cf, rowOfLabel(wb, cf, 1, "加：现金等价物的期末余额"), 3, 500000000);
        const int cashEnd = rowOfLabel(wb, cf, 1, "现金的期末余额");
        const int increase = rowOfLabel(wb, cf, 1, "五、现金及现金等价物净增加额");
        const int fromBalances = rowOfLabel(wb, cf, 1, "现金及现金等价物净增加额");
        enterCents(wb, cf, cashEnd, 3, 0);
        enterCents(wb, cf, cashEnd, 3, cents(wb, cf, increase, 3) - cents(wb, cf, fromBalances, 3));
        if (cents(wb, cf, cashEnd, 3) < 0) { // no company ends with negative cash
            const int opening = rowOfLabel(wb, cf, 1, "减：现金的期初余额");
            const long long more = 100000000 - cents(wb, cf, cashEnd, 3);
            enterCents(wb, cf, opening, 3, cents(wb, cf, opening, 3) + more);
            enterCents(wb, cf, cashEnd, 3, cents(wb, cf, cashEnd, 3) + more);
        }
        cashAtEnd = cents(wb, cf, cashEnd, 3);
    } else {
        const int cashEnd = rowOfLabel(wb, cf, 1, "期末现金", true);
        const int opening = rowOfLabel(wb, cf, 1, "加：期初现金", true);
        // The year starts with last year's closing cash (本期金额 is the year to date).
        const auto lastCash = previous ? previous->find(wb.sheet(cf).name()) : StoredPeriod::const_iterator();
        if (previous && lastCash != previous->end() && lastCash->second.count({cashEnd, 3})) {
            wb.enter(cf, opening, 3, lastCash->second.at({cashEnd, 3}));
            if (cents(wb, cf, cashEnd, 3) < 100000000) { // more sales, not a negative balance
                const int sales = rowOfLabel(wb, cf, 1, "提供劳务收到的现金", true);
                enterCents(wb, cf, sales, 3, cents(wb, cf, sales, 3) + 100000000 - cents(wb, cf, cashEnd, 3));
            }
        } else if (cents(wb, cf, cashEnd, 3) < 100000000) { // no company ends with negative cash
            enterCents(wb, cf, opening, 3, cents(wb, cf, opening, 3) + 100000000 - cents(wb, cf, cashEnd, 3));
        }
        cashAtEnd = cents(wb, cf, cashEnd, 3);
    }

    // 货币资金 at the end holds the cash plus some restricted deposits; with cash
    // equivalents (2007: a part of the closing balance; 2005: lines 81-82) it is less
    // than the closing cash and cash equivalents.
    const int closing = v2005 ? 4 : 3;
    const long long money = cashEquivalents_ && !v2005 ? cashAtEnd / 2 : cashAtEnd + 12345678;
    enterCents(wb, bs, rowOfLabel(wb, bs, 1, "货币资金"), closing, money);

    // Undistributed profit closes each amount column of the balance sheet.
    const int assets = rowOfLabel(wb, bs, 1, "资产总计");
    const int total = rowOfLabel(wb, bs, 5, "总计", true);
    const int retained = rowOfLabel(wb, bs, 5, "未分配利润");
    for (int col : {3, 4}) {
        const long long diff = cents(wb, bs, assets, col) - cents(wb, bs, total, col + 4);
        enterCents(wb, bs, retained, col + 4, cents(wb, bs, retained, col + 4) + diff);
    }
}

} // namespace orlimet::templatetest

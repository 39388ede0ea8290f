#include "RuleCheck.h"

#include "workbook/CellAddress.h"

#include <cmath>

namespace orlimet::templatetest {

namespace {

QString symbolOf(const QString& code)
{
    static const QStringList symbols = {"=", ">", "<", ">=", "<=", "+", "-"};
    const int n = code.toInt();
    return n >= 1 && n <= 7 && QString::number(n) == code ? symbols[n - 1] : code;
}

bool compare(double a, const QString& op, double b)
{
    if (op == "=") return a == b;
    if (op == ">") return a > b;
    if (op == "<") return a < b;
    if (op == ">=") return a >= b;
    return a <= b;
}

// "利润表中 14行C列的值：" and its kin; only C, D, G and H are named by letter.
QString describe(const Operand& o)
{
    QString prefix;
    if (o.yearCode != "0" && o.yearCode != "2" && o.yearCode != "3")
        prefix = "上年度 ";
    else if (o.seasonCode == "5")
        prefix = "上季度";
    const QString label = o.yearCode == "2" ? "列的绝对值：" : o.yearCode == "3" ? "列的值的相反数：" : "列的值：";
    return prefix + o.sheet + "中 " + QString::number(o.row) + "行" + columnLetters(o.column) + label;
}

bool lookup(const Operand& o, const StoredPeriods& periods, int year, int season, double* value)
{
    const bool thisYear = o.yearCode == "0" || o.yearCode == "2" || o.yearCode == "3";
    const int y = thisYear ? year : year - 1;
    const int s = o.seasonCode == "0" ? season : o.seasonCode == "5" ? season - 1 : o.seasonCode.toInt();
    const auto period = periods.find({y, s});
    if (period == periods.end())
        return false;
    const auto sheet = period->second.find(o.sheet);
    if (sheet == period->second.end())
        return false;
    const auto cell = sheet->second.find({o.row, o.column});
    if (cell == sheet->second.end() || cell->second.isEmpty())
        return false;
    double v = cell->second.toDouble();
    if (o.yearCode == "2")
        v = std::fabs(v);
    else if (o.yearCode == "3")
        v = -v;
    // The statement carries the number as 15-digit text.
    *value = QString::number(v, 'g', 15).toDouble();
    return true;
}

} // namespace

RuleOutcome evaluateRule(const RuleRow& rule, const StoredPeriods& periods, int year, int season)
{
    RuleOutcome out;
    std::vector<double> values;
    QStringList ops;
    size_t nextOperand = 0;
    for (const QString& token : rule.tokens) {
        if (token.startsWith("0:")) {
            double v = 0;
            const Operand& o = rule.operands.at(nextOperand++);
            if (!lookup(o, periods, year, season, &v))
                return out;
            values.push_back(v);
            out.condition += QString::number(v, 'g', 15);
            out.message += describe(o) + QString::number(v, 'g', 15);
        } else {
            ops << symbolOf(token.mid(2));
            out.condition += ops.back();
            out.message += ops.back();
        }
    }
    if (values.size() != static_cast<size_t>(ops.size()) + 1)
        return out;
    out.evaluated = true;
    // Additive terms between comparisons, then the comparisons from the left
    // (VBScript's True is -1).
    std::vector<double> terms{values[0]};
    QStringList comparisons;
    for (int i = 0; i < ops.size(); ++i) {
        const double v = values[static_cast<size_t>(i) + 1];
        if (ops[i] == "+")
            terms.back() += v;
        else if (ops[i] == "-")
            terms.back() -= v;
        else {
            comparisons << ops[i];
            terms.push_back(v);
        }
    }
    double result = terms[0];
    for (int i = 0; i < comparisons.size(); ++i)
        result = compare(result, comparisons[i], terms[static_cast<size_t>(i) + 1]) ? -1 : 0;
    out.holds = result != 0;
    return out;
}

} // namespace orlimet::templatetest

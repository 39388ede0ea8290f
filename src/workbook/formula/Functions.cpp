// Worksheet functions. Argument rules follow Excel: numbers inside references are taken
// and text or booleans there skipped, while direct arguments are coerced.
#include "Functions.h"

#include "Criteria.h"
#include "Rounding.h"
#include "ValueOps.h"
#include "../Workbook.h"

#include <QHash>
#include <cmath>
#include <limits>

namespace orlimet {

namespace {

using Args = std::vector<std::unique_ptr<FormulaNode>>;
using Impl = Operand (*)(Evaluator&, const Args&);

Value err(ErrorValue e) { return Value::error(e); }

bool isMissing(const FormulaNode& n) { return n.kind == FormulaNodeKind::MissingArg; }

double areaSize(const CellRange& a)
{
    return double(a.bottom - a.top + 1) * double(a.right - a.left + 1);
}

// Walks the arguments as SUM and AND read them: each cell of a reference, stopping at
// the first error value, and each direct value that is not empty. onCell takes a cell's
// value; onValue takes a direct value and returns an error to stop; onMissing handles
// an omitted argument. Returns the first error met, or Empty.
template <typename OnMissing, typename OnCell, typename OnValue>
Value walkArguments(Evaluator& ev, const Args& args, OnMissing onMissing, OnCell onCell, OnValue onValue)
{
    for (const auto& arg : args) {
        if (isMissing(*arg)) {
            onMissing();
            continue;
        }
        const Operand o = ev.evaluateOperand(*arg);
        if (o.isReference) {
            if (!ev.workbook().isValidSheet(o.sheet))
                return err(ErrorValue::Ref);
            Value error;
            ev.forEachCell(o.sheet, o.area, [&](int, int, const Value& v) {
                if (v.isError()) {
                    error = v;
                    return false;
                }
                onCell(v);
                return true;
            });
            if (error.isError())
                return error;
            continue;
        }
        if (o.value.isEmpty())
            continue;
        const Value e = onValue(o.value);
        if (e.isError())
            return e;
    }
    return Value();
}

// Feeds every number SUM would add. Returns the first error met, or Empty.
template <typename Sink>
Value feedNumbers(Evaluator& ev, const Args& args, Sink sink)
{
    return walkArguments(
        ev, args, [] {},
        [&](const Value& v) {
            if (v.isNumber())
                sink(v.asNumber());
        },
        [&](const Value& v) {
            const Value n = toNumberValue(v);
            if (!n.isError())
                sink(n.asNumber());
            return n;
        });
}

Operand fnSum(Evaluator& ev, const Args& args)
{
    double sum = 0;
    const Value e = feedNumbers(ev, args, [&](double d) { sum = approxAdd(sum, d); });
    if (e.isError())
        return e;
    return std::isfinite(sum) ? Value::number(sum) : err(ErrorValue::Num);
}

Operand fnAverage(Evaluator& ev, const Args& args)
{
    double sum = 0;
    int count = 0;
    const Value e = feedNumbers(ev, args, [&](double d) { sum = approxAdd(sum, d); ++count; });
    if (e.isError())
        return e;
    if (count == 0)
        return err(ErrorValue::Div0);
    return Value::number(sum / count);
}

Operand fnMax(Evaluator& ev, const Args& args)
{
    double best = -std::numeric_limits<double>::infinity();
    const Value e = feedNumbers(ev, args, [&](double d) { best = std::max(best, d); });
    if (e.isError())
        return e;
    return Value::number(std::isinf(best) ? 0 : best);
}

Operand fnMin(Evaluator& ev, const Args& args)
{
    double best = std::numeric_limits<double>::infinity();
    const Value e = feedNumbers(ev, args, [&](double d) { best = std::min(best, d); });
    if (e.isError())
        return e;
    return Value::number(std::isinf(best) ? 0 : best);
}

// COUNT and COUNTA never propagate errors: they count the cells and direct values
// that the given tests accept.
template <typename CellCounts, typename ValueCounts>
Operand countArguments(Evaluator& ev, const Args& args, CellCounts cellCounts, ValueCounts valueCounts)
{
    int count = 0;
    for (const auto& arg : args) {
        if (isMissing(*arg))
            continue;
        const Operand o = ev.evaluateOperand(*arg);
        if (o.isReference) {
            ev.forEachCell(o.sheet, o.area, [&](int, int, const Value& v) {
                count += cellCounts(v) ? 1 : 0;
                return true;
            });
        } else if (valueCounts(o.value)) {
            ++count;
        }
    }
    return Value::number(count);
}

Operand fnCount(Evaluator& ev, const Args& args)
{
    return countArguments(
        ev, args, [](const Value& v) { return v.isNumber(); },
        [](const Value& v) {
            return v.isNumber() || v.isBoolean() || (v.isText() && toNumberValue(v).isNumber());
        });
}

Operand fnCountA(Evaluator& ev, const Args& args)
{
    return countArguments(
        ev, args, [](const Value&) { return true; }, [](const Value& v) { return !v.isEmpty(); });
}

// AND/OR: booleans and numbers count; text and empty cells in references are skipped.
template <bool IsAnd>
Operand fnLogical(Evaluator& ev, const Args& args)
{
    bool any = false;
    bool result = IsAnd;
    auto take = [&](bool b) {
        any = true;
        result = IsAnd ? (result && b) : (result || b);
    };
    const Value e = walkArguments(
        ev, args, [&] { take(false); },
        [&](const Value& v) {
            if (v.isNumber() || v.isBoolean())
                take(v.asNumber() != 0);
        },
        [&](const Value& v) {
            const Value b = toBooleanValue(v);
            if (!b.isError())
                take(b.asBoolean());
            return b;
        });
    if (e.isError())
        return e;
    if (!any)
        return err(ErrorValue::Value);
    return Value::boolean(result);
}

Operand fnNot(Evaluator& ev, const Args& args)
{
    const Value b = toBooleanValue(ev.evaluate(*args[0]));
    return b.isError() ? b : Value::boolean(!b.asBoolean());
}

// Only the chosen branch is evaluated.
Operand fnIf(Evaluator& ev, const Args& args)
{
    const Value cond = toBooleanValue(ev.evaluate(*args[0]));
    if (cond.isError())
        return cond;
    const size_t branch = cond.asBoolean() ? 1 : 2;
    if (branch >= args.size())
        return Value::boolean(cond.asBoolean());
    if (isMissing(*args[branch]))
        return Value::number(0);
    return ev.evaluateOperand(*args[branch]);
}

Operand fnIfError(Evaluator& ev, const Args& args)
{
    const Value v = ev.evaluate(*args[0]);
    if (!v.isError())
        return v;
    if (isMissing(*args[1]))
        return Value::number(0);
    return ev.evaluateOperand(*args[1]);
}

// Reads argument i as a number; missing means 0.
Value numberArg(Evaluator& ev, const Args& args, size_t i)
{
    if (i >= args.size())
        return Value::number(0);
    return toNumberValue(ev.evaluate(*args[i]));
}

template <RoundingMode Mode>
Operand fnRound(Evaluator& ev, const Args& args)
{
    const Value x = numberArg(ev, args, 0);
    if (x.isError())
        return x;
    const Value digits = numberArg(ev, args, 1);
    if (digits.isError())
        return digits;
    const double r = roundToDigits(x.asNumber(), digits.asNumber(), Mode);
    return std::isfinite(r) ? Value::number(r) : Value::error(ErrorValue::Num);
}

Operand fnAbs(Evaluator& ev, const Args& args)
{
    const Value x = numberArg(ev, args, 0);
    return x.isError() ? x : Value::number(std::fabs(x.asNumber()));
}

Operand fnInt(Evaluator& ev, const Args& args)
{
    const Value x = numberArg(ev, args, 0);
    return x.isError() ? x : Value::number(approxFloor(x.asNumber()));
}

Operand fnMod(Evaluator& ev, const Args& args)
{
    const Value a = numberArg(ev, args, 0);
    if (a.isError())
        return a;
    const Value b = numberArg(ev, args, 1);
    if (b.isError())
        return b;
    if (b.asNumber() == 0)
        return err(ErrorValue::Div0);
    const double x = a.asNumber(), y = b.asNumber();
    return Value::number(approxSubtract(x, approxFloor(x / y) * y));
}

Operand fnTrue(Evaluator&, const Args&) { return Value::boolean(true); }
Operand fnFalse(Evaluator&, const Args&) { return Value::boolean(false); }

// Multiplies corresponding entries of equally sized arrays. Excel evaluates the arguments
// as arrays, so (A1:A3>1)*B1:B3 works element by element; entries that are not numbers,
// booleans included, count as 0.
Operand fnSumProduct(Evaluator& ev, const Args& args)
{
    std::vector<ValueArray> arrays;
    for (const auto& arg : args) {
        ValueArray a = ev.evaluateArray(*arg);
        if (a.rows() == 1 && a.cols() == 1 && a.at(0, 0).isError())
            return a.at(0, 0);
        if (!arrays.empty() && (a.rows() != arrays[0].rows() || a.cols() != arrays[0].cols()))
            return err(ErrorValue::Value);
        arrays.push_back(std::move(a));
    }
    const int rows = arrays[0].rows(), cols = arrays[0].cols();
    if (double(rows) * cols > 1e7)
        return err(ErrorValue::Num);
    double sum = 0;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            double product = 1;
            for (const ValueArray& a : arrays) {
                const Value v = a.at(i, j);
                if (v.isError())
                    return v;
                product *= v.isNumber() ? v.asNumber() : 0;
            }
            sum += product;
        }
    return Value::number(sum);
}

// Visits the cells of a criteria area, empty ones included (they can match "" or "<>x").
template <typename Visit>
Value forEachCriteriaCell(Evaluator& ev, const Operand& range, Visit visit)
{
    if (!range.isReference)
        return err(ErrorValue::Value);
    if (!ev.workbook().isValidSheet(range.sheet))
        return err(ErrorValue::Ref);
    const CellRange& a = range.area;
    if (areaSize(a) > 1e6) {
        ev.forEachCell(range.sheet, a, [&](int r, int c, const Value& v) {
            visit(r - a.top, c - a.left, v);
            return true;
        });
        return Value();
    }
    for (int r = a.top; r <= a.bottom; ++r)
        for (int c = a.left; c <= a.right; ++c)
            visit(r - a.top, c - a.left, ev.cellValue(range.sheet, r, c));
    return Value();
}

Operand fnSumIf(Evaluator& ev, const Args& args)
{
    const Operand range = ev.evaluateOperand(*args[0]);
    const Value critValue = ev.evaluate(*args[1]);
    if (critValue.isError())
        return critValue;
    const Criteria criteria(critValue);
    Operand sumRange = range;
    if (args.size() > 2 && !isMissing(*args[2])) {
        sumRange = ev.evaluateOperand(*args[2]);
        if (!sumRange.isReference)
            return err(ErrorValue::Value);
        if (!ev.workbook().isValidSheet(sumRange.sheet))
            return err(ErrorValue::Ref);
    }
    double sum = 0;
    Value error;
    const Value e = forEachCriteriaCell(ev, range, [&](int dr, int dc, const Value& v) {
        if (error.isError() || !criteria.matches(v))
            return;
        const Value s = ev.cellValue(sumRange.sheet, sumRange.area.top + dr, sumRange.area.left + dc);
        if (s.isError())
            error = s;
        else if (s.isNumber())
            sum = approxAdd(sum, s.asNumber());
    });
    if (e.isError())
        return e;
    if (error.isError())
        return error;
    return Value::number(sum);
}

Operand fnCountIf(Evaluator& ev, const Args& args)
{
    const Operand range = ev.evaluateOperand(*args[0]);
    const Value critValue = ev.evaluate(*args[1]);
    if (critValue.isError())
        return critValue;
    const Criteria criteria(critValue);
    int count = 0;
    const Value e = forEachCriteriaCell(ev, range, [&](int, int, const Value& v) {
        count += criteria.matches(v) ? 1 : 0;
    });
    if (e.isError())
        return e;
    return Value::number(count);
}

struct FunctionSpec {
    Impl impl;
    int minArgs;
    int maxArgs;
};

const QHash<QString, FunctionSpec>& functionTable()
{
    static const QHash<QString, FunctionSpec> table = {
        {QStringLiteral("SUM"), {fnSum, 1, 255}},
        {QStringLiteral("AVERAGE"), {fnAverage, 1, 255}},
        {QStringLiteral("MAX"), {fnMax, 1, 255}},
        {QStringLiteral("MIN"), {fnMin, 1, 255}},
        {QStringLiteral("COUNT"), {fnCount, 1, 255}},
        {QStringLiteral("COUNTA"), {fnCountA, 1, 255}},
        {QStringLiteral("AND"), {fnLogical<true>, 1, 255}},
        {QStringLiteral("OR"), {fnLogical<false>, 1, 255}},
        {QStringLiteral("NOT"), {fnNot, 1, 1}},
        {QStringLiteral("IF"), {fnIf, 1, 3}},
        {QStringLiteral("IFERROR"), {fnIfError, 2, 2}},
        {QStringLiteral("ROUND"), {fnRound<RoundingMode::HalfAwayFromZero>, 2, 2}},
        {QStringLiteral("ROUNDUP"), {fnRound<RoundingMode::AwayFromZero>, 2, 2}},
        {QStringLiteral("ROUNDDOWN"), {fnRound<RoundingMode::TowardZero>, 2, 2}},
        {QStringLiteral("ABS"), {fnAbs, 1, 1}},
        {QStringLiteral("INT"), {fnInt, 1, 1}},
        {QStringLiteral("MOD"), {fnMod, 2, 2}},
        {QStringLiteral("TRUE"), {fnTrue, 0, 0}},
        {QStringLiteral("FALSE"), {fnFalse, 0, 0}},
        {QStringLiteral("SUMPRODUCT"), {fnSumProduct, 1, 255}},
        {QStringLiteral("SUMIF"), {fnSumIf, 2, 3}},
        {QStringLiteral("COUNTIF"), {fnCountIf, 2, 2}},
    };
    return table;
}

} // namespace

Operand callFunction(Evaluator& ev, const FunctionNode& fn)
{
    const auto& table = functionTable();
    const auto it = table.constFind(fn.name);
    if (it == table.constEnd())
        return err(ErrorValue::Name);
    const int n = int(fn.args.size());
    if (n < it->minArgs || n > it->maxArgs)
        return err(ErrorValue::Value);
    return it->impl(ev, fn.args);
}

} // namespace orlimet

#include "XlsFormulaCompiler.h"

#include "BiffBuffer.h"
#include "XlsFunctions.h"

#include "../CellAddress.h"

#include <cmath>

namespace orlimet::xls {

namespace {

// Token class bits added to the base token number.
int classBits(ParamClass c)
{
    switch (c) {
    case ParamClass::Reference: return 0x20;
    case ParamClass::Value: return 0x40;
    case ParamClass::Array: return 0x60;
    }
    return 0x40;
}

quint8 binaryToken(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Add: return 0x03;
    case BinaryOp::Subtract: return 0x04;
    case BinaryOp::Multiply: return 0x05;
    case BinaryOp::Divide: return 0x06;
    case BinaryOp::Power: return 0x07;
    case BinaryOp::Concat: return 0x08;
    case BinaryOp::Less: return 0x09;
    case BinaryOp::LessEqual: return 0x0A;
    case BinaryOp::Equal: return 0x0B;
    case BinaryOp::GreaterEqual: return 0x0C;
    case BinaryOp::Greater: return 0x0D;
    case BinaryOp::NotEqual: return 0x0E;
    }
    return 0x03;
}

class Compiler {
public:
    explicit Compiler(const SheetLookup& lookup) : lookup_(lookup) {}

    bool node(const FormulaNode& n, ParamClass ctx);
    CompiledFormula result;

private:
    bool fail(const QString& why)
    {
        if (result.problem.isEmpty())
            result.problem = why;
        return false;
    }
    // Operators and function results: array inside an array argument, value elsewhere.
    static ParamClass valueIn(ParamClass ctx) { return ctx == ParamClass::Array ? ParamClass::Array : ParamClass::Value; }
    bool sheetOf(const QString& name, int* ixti);
    bool coord(const CellCoord& c, quint32* row, quint32* col);
    bool cellRef(const CellRefNode& r, ParamClass ctx);
    bool rangeRef(const RangeRefNode& r, ParamClass ctx);
    bool function(const FunctionNode& f, ParamClass ctx);
    bool ifFunction(const FunctionNode& f, ParamClass ctx);
    bool ifError(const FunctionNode& f, ParamClass ctx);
    bool ifBranches(const FormulaNode& whenTrue, const FormulaNode* whenFalse, ParamClass cls, ParamClass ctx);
    void call(const FunctionInfo& info, int args, ParamClass ctx);
    void attr(quint8 kind, quint16 w) { out_.u8(0x19); out_.u8(kind); out_.u16(w); }

    const SheetLookup& lookup_;
    Bytes out_;

public:
    const Bytes& bytes() const { return out_; }
};

bool Compiler::sheetOf(const QString& name, int* ixti)
{
    *ixti = -1;
    if (name.isEmpty())
        return true;
    const int n = lookup_(name);
    if (n < 0)
        return fail(QStringLiteral("unknown sheet ") + name);
    *ixti = n;
    result.crossSheet = true;
    return true;
}

bool Compiler::coord(const CellCoord& c, quint32* row, quint32* col)
{
    if (c.row < 1 || c.row > kXlsMaxRows || c.col < 1 || c.col > kXlsMaxColumns)
        return fail(QStringLiteral("reference outside 65536 rows x 256 columns"));
    *row = quint32(c.row - 1);
    *col = quint32(c.col - 1) | (c.colAbsolute ? 0 : 0x4000) | (c.rowAbsolute ? 0 : 0x8000);
    return true;
}

bool Compiler::cellRef(const CellRefNode& r, ParamClass ctx)
{
    int ixti;
    quint32 row, col;
    if (!sheetOf(r.sheet, &ixti) || !coord(r.cell, &row, &col))
        return false;
    out_.u8(quint32((ixti < 0 ? 0x04 : 0x1A) + classBits(ctx)));
    if (ixti >= 0)
        out_.u16(quint32(ixti));
    out_.u16(row);
    out_.u16(col);
    return true;
}

bool Compiler::rangeRef(const RangeRefNode& r, ParamClass ctx)
{
    int ixti;
    if (!sheetOf(r.sheet, &ixti))
        return false;
    // Files keep areas normalised: top-left corner first.
    CellCoord first = r.first, last = r.last;
    if (first.row > last.row) {
        std::swap(first.row, last.row);
        std::swap(first.rowAbsolute, last.rowAbsolute);
    }
    if (first.col > last.col) {
        std::swap(first.col, last.col);
        std::swap(first.colAbsolute, last.colAbsolute);
    }
    quint32 r1, c1, r2, c2;
    if (!coord(first, &r1, &c1) || !coord(last, &r2, &c2))
        return false;
    out_.u8(quint32((ixti < 0 ? 0x05 : 0x1B) + classBits(ctx)));
    if (ixti >= 0)
        out_.u16(quint32(ixti));
    out_.u16(r1);
    out_.u16(r2);
    out_.u16(c1);
    out_.u16(c2);
    return true;
}

void Compiler::call(const FunctionInfo& info, int args, ParamClass ctx)
{
    const quint32 cls = quint32(classBits(valueIn(ctx)));
    if (info.minArgs == info.maxArgs) {
        out_.u8(0x01 + cls);
        out_.u16(quint32(info.index));
    } else {
        out_.u8(0x02 + cls);
        out_.u8(quint32(args));
        out_.u16(quint32(info.index));
    }
}

// IF(c, a, b): c tAttrIf a tAttrSkip b tAttrSkip tFuncVar(IF). tAttrIf jumps to the
// false branch; each tAttrSkip jumps past the IF call (its offset is the count - 1).
// Emits everything after the condition, which the caller has written.
bool Compiler::ifBranches(const FormulaNode& whenTrue, const FormulaNode* whenFalse, ParamClass cls,
                          ParamClass ctx)
{
    const FunctionInfo& info = *findFunction(QStringLiteral("IF"));
    const int ifAt = out_.size();
    attr(0x02, 0);
    const int trueStart = out_.size();
    if (!node(whenTrue, cls))
        return false;
    const int skip1At = out_.size();
    attr(0x08, 0);
    out_.patchU16(ifAt + 2, quint32(out_.size() - trueStart));
    if (whenFalse) {
        const int falseStart = out_.size();
        if (!node(*whenFalse, cls))
            return false;
        attr(0x08, 3);
        out_.patchU16(skip1At + 2, quint32(out_.size() - falseStart + 4 - 1));
    } else {
        out_.patchU16(skip1At + 2, 3);
    }
    call(info, whenFalse ? 3 : 2, ctx);
    return true;
}

bool Compiler::ifFunction(const FunctionNode& f, ParamClass ctx)
{
    const int argc = int(f.args.size());
    if (argc < 2 || argc > 3)
        return fail(QStringLiteral("IF takes 2 or 3 arguments"));
    const ParamClass cls = valueIn(ctx);
    if (!node(*f.args[0], cls))
        return false;
    return ifBranches(*f.args[1], argc == 3 ? f.args[2].get() : nullptr, cls, ctx);
}

// IFERROR has no BIFF8 function number: IF(ISERROR(x), y, x) gives the same result.
bool Compiler::ifError(const FunctionNode& f, ParamClass ctx)
{
    if (f.args.size() != 2)
        return fail(QStringLiteral("IFERROR takes 2 arguments"));
    const ParamClass cls = valueIn(ctx);
    if (!node(*f.args[0], cls))
        return false;
    call(*findFunction(QStringLiteral("ISERROR")), 1, ctx);
    return ifBranches(*f.args[1], f.args[0].get(), cls, ctx);
}

bool Compiler::function(const FunctionNode& f, ParamClass ctx)
{
    if (f.name == QLatin1String("IF"))
        return ifFunction(f, ctx);
    if (f.name == QLatin1String("IFERROR"))
        return ifError(f, ctx);
    const FunctionInfo* info = findFunction(f.name);
    if (!info)
        return fail(QStringLiteral("function without BIFF8 form: ") + f.name);
    const int argc = int(f.args.size());
    if (argc < info->minArgs || argc > info->maxArgs)
        return fail(QStringLiteral("wrong number of arguments for ") + f.name);
    for (int i = 0; i < argc; ++i) {
        ParamClass pc = info->paramClass(i);
        if (ctx == ParamClass::Array && pc == ParamClass::Value)
            pc = ParamClass::Array;
        if (!node(*f.args[size_t(i)], pc))
            return false;
    }
    call(*info, argc, ctx);
    return true;
}

bool Compiler::node(const FormulaNode& n, ParamClass ctx)
{
    switch (n.kind) {
    case FormulaNodeKind::Number: {
        const double v = static_cast<const NumberNode&>(n).value;
        if (!std::isfinite(v))
            return fail(QStringLiteral("number out of range"));
        if (v >= 0 && v <= 65535 && v == std::floor(v)) {
            out_.u8(0x1E);
            out_.u16(quint32(v));
        } else {
            out_.u8(0x1F);
            out_.f64(v);
        }
        return true;
    }
    case FormulaNodeKind::String: {
        const QString& s = static_cast<const StringNode&>(n).value;
        if (s.size() > 255)
            return fail(QStringLiteral("string constant longer than 255 characters"));
        out_.u8(0x17);
        out_.shortUnicodeString(s);
        return true;
    }
    case FormulaNodeKind::Boolean:
        out_.u8(0x1D);
        out_.u8(static_cast<const BooleanNode&>(n).value ? 1 : 0);
        return true;
    case FormulaNodeKind::Error:
        out_.u8(0x1C);
        out_.u8(biffErrorCode(static_cast<const ErrorNode&>(n).value));
        return true;
    case FormulaNodeKind::CellRef:
        return cellRef(static_cast<const CellRefNode&>(n), ctx);
    case FormulaNodeKind::RangeRef:
        return rangeRef(static_cast<const RangeRefNode&>(n), ctx);
    case FormulaNodeKind::Unary: {
        const auto& u = static_cast<const UnaryNode&>(n);
        if (!node(*u.operand, valueIn(ctx)))
            return false;
        out_.u8(u.op == UnaryOp::Plus ? 0x12 : 0x13);
        return true;
    }
    case FormulaNodeKind::Percent:
        if (!node(*static_cast<const PercentNode&>(n).operand, valueIn(ctx)))
            return false;
        out_.u8(0x14);
        return true;
    case FormulaNodeKind::Binary: {
        const auto& b = static_cast<const BinaryNode&>(n);
        if (!node(*b.left, valueIn(ctx)) || !node(*b.right, valueIn(ctx)))
            return false;
        out_.u8(binaryToken(b.op));
        return true;
    }
    case FormulaNodeKind::Function:
        return function(static_cast<const FunctionNode&>(n), ctx);
    case FormulaNodeKind::Paren:
        // A parenthesised reference stays a reference: SUM((A1:A3)).
        if (!node(*static_cast<const ParenNode&>(n).inner, ctx))
            return false;
        out_.u8(0x15);
        return true;
    case FormulaNodeKind::MissingArg:
        out_.u8(0x16);
        return true;
    }
    return fail(QStringLiteral("unknown formula element"));
}

} // namespace

CompiledFormula compileFormula(const FormulaNode& root, const SheetLookup& sheetIndex)
{
    Compiler c(sheetIndex);
    // A cell's formula yields one value.
    const bool ok = c.node(root, ParamClass::Value);
    CompiledFormula r = std::move(c.result);
    if (ok && c.bytes().size() > kMaxFormulaTokens) {
        r.problem = QStringLiteral("formula too long");
        return r;
    }
    r.ok = ok;
    if (ok)
        r.tokens = c.bytes().data();
    return r;
}

} // namespace orlimet::xls

// Recursive-descent parser for Excel A1 formulas. One function per precedence level,
// from loosest to tightest: comparison, &, + -, * /, ^, %, unary + -, primary.
// References (A1, $A$1, A1:B2, Sheet!A1, 'It''s'!A1:B2) are recognised as whole tokens.
#include "Parser.h"

#include "../CellAddress.h"

#include <QStringList>
#include <cmath>

namespace orlimet {

namespace {

constexpr int kMaxNesting = 200;   // parentheses and calls; keeps recursion shallow
// Excel's own limit; it also bounds how deep a chain such as 1+1+...+1 makes the tree.
constexpr int kMaxFormulaLength = 8192;

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

bool isAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Reads "$A$1" style text at pos; advances pos only on success.
bool readCellCoord(const QString& s, int& pos, CellCoord* out)
{
    int p = pos;
    CellCoord c;
    if (p < s.size() && s[p] == QLatin1Char('$')) {
        c.colAbsolute = true;
        ++p;
    }
    const int letterStart = p;
    while (p < s.size() && isAsciiLetter(s[p]) && p - letterStart < 4)
        ++p;
    const int col = columnNumberOfLetters(QStringView(s).mid(letterStart, p - letterStart));
    if (col == 0 || col > kMaxColumns)
        return false;
    if (p < s.size() && s[p] == QLatin1Char('$')) {
        c.rowAbsolute = true;
        ++p;
    }
    int row = 0, digits = 0;
    while (p < s.size() && isDigit(s[p])) {
        row = row * 10 + (s[p].unicode() - '0');
        ++p;
        if (++digits > 7)
            return false;
    }
    if (digits == 0 || row < 1 || row > kMaxRows)
        return false;
    // "A1B", "LOG10(" and a sheet named "AB1!" are names, not references.
    if (p < s.size() && (isNameChar(s[p]) || s[p] == QLatin1Char('(') || s[p] == QLatin1Char('!')))
        return false;
    c.row = row;
    c.col = col;
    *out = c;
    pos = p;
    return true;
}

class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    std::unique_ptr<FormulaNode> parseAll()
    {
        auto node = parseComparison();
        if (!node)
            return nullptr;
        skipSpaces();
        if (pos_ < s_.size())
            return fail(QStringLiteral("unexpected '%1' at position %2").arg(s_[pos_]).arg(pos_ + 1));
        return node;
    }

    QString error;

private:
    std::unique_ptr<FormulaNode> fail(const QString& message)
    {
        if (error.isEmpty())
            error = message;
        return nullptr;
    }

    void skipSpaces()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }

    bool peek(QChar c)
    {
        skipSpaces();
        return pos_ < s_.size() && s_[pos_] == c;
    }

    bool accept(const char* text)
    {
        skipSpaces();
        const QLatin1String t(text);
        if (s_.mid(pos_, t.size()) == t) {
            pos_ += t.size();
            return true;
        }
        return false;
    }

    std::unique_ptr<FormulaNode> parseComparison()
    {
        auto left = parseConcat();
        while (left) {
            BinaryOp op;
            if (accept("<>")) op = BinaryOp::NotEqual;
            else if (accept("<=")) op = BinaryOp::LessEqual;
            else if (accept(">=")) op = BinaryOp::GreaterEqual;
            else if (accept("<")) op = BinaryOp::Less;
            else if (accept(">")) op = BinaryOp::Greater;
            else if (accept("=")) op = BinaryOp::Equal;
            else break;
            auto right = parseConcat();
            if (!right)
                return nullptr;
            left = std::make_unique<BinaryNode>(op, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<FormulaNode> parseConcat()
    {
        auto left = parseAdditive();
        while (left && accept("&")) {
            auto right = parseAdditive();
            if (!right)
                return nullptr;
            left = std::make_unique<BinaryNode>(BinaryOp::Concat, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<FormulaNode> parseAdditive()
    {
        auto left = parseMultiplicative();
        while (left) {
            BinaryOp op;
            if (accept("+")) op = BinaryOp::Add;
            else if (accept("-")) op = BinaryOp::Subtract;
            else break;
            auto right = parseMultiplicative();
            if (!right)
                return nullptr;
            left = std::make_unique<BinaryNode>(op, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<FormulaNode> parseMultiplicative()
    {
        auto left = parsePower();
        while (left) {
            BinaryOp op;
            if (accept("*")) op = BinaryOp::Multiply;
            else if (accept("/")) op = BinaryOp::Divide;
            else break;
            auto right = parsePower();
            if (!right)
                return nullptr;
            left = std::make_unique<BinaryNode>(op, std::move(left), std::move(right));
        }
        return left;
    }

    // Left-associative as in Excel: 2^3^2 is 64.
    std::unique_ptr<FormulaNode> parsePower()
    {
        auto left = parsePercent();
        while (left && accept("^")) {
            auto right = parsePercent();
            if (!right)
                return nullptr;
            left = std::make_unique<BinaryNode>(BinaryOp::Power, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<FormulaNode> parsePercent()
    {
        auto node = parseUnary();
        while (node && accept("%"))
            node = std::make_unique<PercentNode>(std::move(node));
        return node;
    }

    // Unary minus binds tighter than ^, so -2^2 is 4.
    std::unique_ptr<FormulaNode> parseUnary()
    {
        UnaryOp op;
        if (accept("-")) op = UnaryOp::Minus;
        else if (accept("+")) op = UnaryOp::Plus;
        else return parsePrimary();
        if (++depth_ > kMaxNesting)
            return fail(QStringLiteral("formula nested too deeply"));
        auto operand = parseUnary();
        --depth_;
        if (!operand)
            return nullptr;
        return std::make_unique<UnaryNode>(op, std::move(operand));
    }

    std::unique_ptr<FormulaNode> parsePrimary()
    {
        skipSpaces();
        if (pos_ >= s_.size())
            return fail(QStringLiteral("unexpected end of formula"));
        const QChar c = s_[pos_];
        if (isDigit(c) || (c == QLatin1Char('.') && pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1])))
            return parseNumber();
        if (c == QLatin1Char('"'))
            return parseString();
        if (c == QLatin1Char('#'))
            return parseErrorLiteral();
        if (c == QLatin1Char('(')) {
            ++pos_;
            if (++depth_ > kMaxNesting)
                return fail(QStringLiteral("formula nested too deeply"));
            auto inner = parseComparison();
            --depth_;
            if (!inner)
                return nullptr;
            if (!accept(")"))
                return fail(QStringLiteral("missing ')'"));
            return std::make_unique<ParenNode>(std::move(inner));
        }
        if (c == QLatin1Char('\''))
            return parseQuotedSheetReference();
        if (c == QLatin1Char('$') || isNameChar(c))
            return parseNameOrReference();
        return fail(QStringLiteral("unexpected '%1' at position %2").arg(c).arg(pos_ + 1));
    }

    std::unique_ptr<FormulaNode> parseNumber()
    {
        const int start = pos_;
        while (pos_ < s_.size() && isDigit(s_[pos_]))
            ++pos_;
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('.')) {
            ++pos_;
            while (pos_ < s_.size() && isDigit(s_[pos_]))
                ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == QLatin1Char('e') || s_[pos_] == QLatin1Char('E'))) {
            int p = pos_ + 1;
            if (p < s_.size() && (s_[p] == QLatin1Char('+') || s_[p] == QLatin1Char('-')))
                ++p;
            if (p >= s_.size() || !isDigit(s_[p]))
                return fail(QStringLiteral("malformed number at position %1").arg(start + 1));
            while (p < s_.size() && isDigit(s_[p]))
                ++p;
            pos_ = p;
        }
        if (pos_ < s_.size() && isNameChar(s_[pos_]))
            return fail(QStringLiteral("malformed number at position %1").arg(start + 1));
        bool ok = false;
        const double v = s_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return fail(QStringLiteral("malformed number at position %1").arg(start + 1));
        return std::make_unique<NumberNode>(v);
    }

    std::unique_ptr<FormulaNode> parseString()
    {
        const int start = pos_;
        ++pos_;
        QString value;
        while (pos_ < s_.size()) {
            if (s_[pos_] == QLatin1Char('"')) {
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == QLatin1Char('"')) {
                    value += QLatin1Char('"');
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return std::make_unique<StringNode>(value);
            }
            value += s_[pos_++];
        }
        return fail(QStringLiteral("unterminated text starting at position %1").arg(start + 1));
    }

    std::unique_ptr<FormulaNode> parseErrorLiteral()
    {
        static const char* const kErrors[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
        for (const char* e : kErrors) {
            const QLatin1String t(e);
            if (s_.mid(pos_, t.size()).compare(t, Qt::CaseInsensitive) == 0) {
                ErrorValue v;
                errorValueFromText(t, &v);
                pos_ += t.size();
                return std::make_unique<ErrorNode>(v);
            }
        }
        return fail(QStringLiteral("unknown error value at position %1").arg(pos_ + 1));
    }

    std::unique_ptr<FormulaNode> parseQuotedSheetReference()
    {
        const int start = pos_;
        ++pos_;
        QString sheet;
        bool closed = false;
        while (pos_ < s_.size()) {
            if (s_[pos_] == QLatin1Char('\'')) {
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == QLatin1Char('\'')) {
                    sheet += QLatin1Char('\'');
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                closed = true;
                break;
            }
            sheet += s_[pos_++];
        }
        if (!closed || sheet.isEmpty() || pos_ >= s_.size() || s_[pos_] != QLatin1Char('!'))
            return fail(QStringLiteral("malformed sheet reference at position %1").arg(start + 1));
        ++pos_;
        return parseReferenceAfterSheet(sheet);
    }

    std::unique_ptr<FormulaNode> parseNameOrReference()
    {
        const int start = pos_;
        // A reference without a sheet.
        CellCoord first;
        int p = pos_;
        if (readCellCoord(s_, p, &first)) {
            pos_ = p;
            return finishReference(QString(), first);
        }
        // Otherwise a name: function, TRUE/FALSE, or a sheet prefix.
        while (pos_ < s_.size() && isNameChar(s_[pos_]))
            ++pos_;
        const QString name = s_.mid(start, pos_ - start);
        if (name.isEmpty())
            return fail(QStringLiteral("unexpected '%1' at position %2").arg(s_[start]).arg(start + 1));
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('!')) {
            ++pos_;
            return parseReferenceAfterSheet(name);
        }
        if (peek(QLatin1Char('(')))
            return parseFunction(name.toUpper());
        const QString upper = name.toUpper();
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE"))
            return std::make_unique<BooleanNode>(upper == QLatin1String("TRUE"));
        return fail(QStringLiteral("unknown name '%1'").arg(name));
    }

    std::unique_ptr<FormulaNode> parseReferenceAfterSheet(const QString& sheet)
    {
        CellCoord first;
        if (!readCellCoord(s_, pos_, &first))
            return fail(QStringLiteral("malformed reference after sheet '%1'").arg(sheet));
        return finishReference(sheet, first);
    }

    std::unique_ptr<FormulaNode> finishReference(const QString& sheet, const CellCoord& first)
    {
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char(':')) {
            ++pos_;
            CellCoord last;
            if (!readCellCoord(s_, pos_, &last))
                return fail(QStringLiteral("malformed range at position %1").arg(pos_ + 1));
            auto range = std::make_unique<RangeRefNode>();
            range->sheet = sheet;
            range->first = first;
            range->last = last;
            return range;
        }
        auto ref = std::make_unique<CellRefNode>();
        ref->sheet = sheet;
        ref->cell = first;
        return ref;
    }

    std::unique_ptr<FormulaNode> parseFunction(const QString& name)
    {
        accept("(");
        if (++depth_ > kMaxNesting)
            return fail(QStringLiteral("formula nested too deeply"));
        auto fn = std::make_unique<FunctionNode>();
        fn->name = name;
        if (!accept(")")) {
            for (;;) {
                if (peek(QLatin1Char(',')) || peek(QLatin1Char(')'))) {
                    fn->args.push_back(std::make_unique<MissingArgNode>());
                } else {
                    auto arg = parseComparison();
                    if (!arg)
                        return nullptr;
                    fn->args.push_back(std::move(arg));
                }
                if (accept(","))
                    continue;
                if (accept(")"))
                    break;
                return fail(QStringLiteral("missing ')' after the arguments of %1").arg(name));
            }
        }
        --depth_;
        return fn;
    }

    const QString& s_;
    int pos_ = 0;
    int depth_ = 0;
};

QString formatCoord(const CellCoord& c)
{
    QString s;
    if (c.colAbsolute)
        s += QLatin1Char('$');
    s += columnLetters(c.col);
    if (c.rowAbsolute)
        s += QLatin1Char('$');
    s += QString::number(c.row);
    return s;
}

// Unquoted only when the parser would read the name back as a sheet name.
QString formatSheetPrefix(const QString& sheet)
{
    if (sheet.isEmpty())
        return QString();
    bool plain = !isDigit(sheet[0]) && sheet[0] != QLatin1Char('.');
    for (QChar c : sheet)
        plain = plain && isNameChar(c);
    if (plain) {
        int p = 0;
        CellCoord dummy;
        if (readCellCoord(sheet, p, &dummy) && p == sheet.size())
            plain = false; // a sheet named like a cell, e.g. "A1"
    }
    if (plain)
        return sheet + QLatin1Char('!');
    QString quoted = sheet;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1String("'!");
}

QString formatNumber(double v)
{
    // Shortest text that reads back as the same double.
    for (int precision = 15; precision <= 17; ++precision) {
        const QString s = QString::number(v, 'g', precision);
        if (s.toDouble() == v)
            return s.toUpper();
    }
    return QString::number(v, 'g', 17).toUpper();
}

const char* binaryOpText(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Add: return "+";
    case BinaryOp::Subtract: return "-";
    case BinaryOp::Multiply: return "*";
    case BinaryOp::Divide: return "/";
    case BinaryOp::Power: return "^";
    case BinaryOp::Concat: return "&";
    case BinaryOp::Equal: return "=";
    case BinaryOp::NotEqual: return "<>";
    case BinaryOp::Less: return "<";
    case BinaryOp::LessEqual: return "<=";
    case BinaryOp::Greater: return ">";
    case BinaryOp::GreaterEqual: return ">=";
    }
    return "?";
}

} // namespace

std::unique_ptr<FormulaNode> parseFormula(const QString& formulaWithoutEquals, QString* error)
{
    if (formulaWithoutEquals.size() > kMaxFormulaLength) {
        if (error)
            *error = QStringLiteral("formula longer than %1 characters").arg(kMaxFormulaLength);
        return nullptr;
    }
    Parser parser(formulaWithoutEquals);
    auto node = parser.parseAll();
    if (!node && error)
        *error = parser.error.isEmpty() ? QStringLiteral("syntax error") : parser.error;
    return node;
}

QString formatFormula(const FormulaNode& node)
{
    switch (node.kind) {
    case FormulaNodeKind::Number:
        return formatNumber(static_cast<const NumberNode&>(node).value);
    case FormulaNodeKind::String: {
        QString v = static_cast<const StringNode&>(node).value;
        v.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + v + QLatin1Char('"');
    }
    case FormulaNodeKind::Boolean:
        return static_cast<const BooleanNode&>(node).value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FormulaNodeKind::Error:
        return errorValueText(static_cast<const ErrorNode&>(node).value);
    case FormulaNodeKind::CellRef: {
        const auto& r = static_cast<const CellRefNode&>(node);
        return formatSheetPrefix(r.sheet) + formatCoord(r.cell);
    }
    case FormulaNodeKind::RangeRef: {
        const auto& r = static_cast<const RangeRefNode&>(node);
        return formatSheetPrefix(r.sheet) + formatCoord(r.first) + QLatin1Char(':') + formatCoord(r.last);
    }
    case FormulaNodeKind::Unary: {
        const auto& u = static_cast<const UnaryNode&>(node);
        return (u.op == UnaryOp::Minus ? QStringLiteral("-") : QStringLiteral("+")) + formatFormula(*u.operand);
    }
    case FormulaNodeKind::Percent:
        return formatFormula(*static_cast<const PercentNode&>(node).operand) + QLatin1Char('%');
    case FormulaNodeKind::Binary: {
        const auto& b = static_cast<const BinaryNode&>(node);
        return formatFormula(*b.left) + QLatin1String(binaryOpText(b.op)) + formatFormula(*b.right);
    }
    case FormulaNodeKind::Function: {
        const auto& f = static_cast<const FunctionNode&>(node);
        QStringList args;
        for (const auto& a : f.args)
            args << formatFormula(*a);
        return f.name + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    case FormulaNodeKind::Paren:
        return QLatin1Char('(') + formatFormula(*static_cast<const ParenNode&>(node).inner) + QLatin1Char(')');
    case FormulaNodeKind::MissingArg:
        return QString();
    }
    return QString();
}

} // namespace orlimet

#include "ScriptEngine.h"

#include "workbook/Value.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace orlimet::script {

namespace {

// Thrown inside the interpreter; ExecuteStatement turns it into its error text.
struct Failure {
    QString message;
};

[[noreturn]] void fail(const QString& message) { throw Failure{message}; }

// ---- values ----

struct Variant {
    enum class Type { Empty, Number, String, Boolean };
    Type type = Type::Empty;
    double number = 0; // Number; Boolean as -1 / 0
    QString string;

    static Variant num(double d) { Variant v; v.type = Type::Number; v.number = d; return v; }
    static Variant str(const QString& s) { Variant v; v.type = Type::String; v.string = s; return v; }
    static Variant boolean(bool b) { Variant v; v.type = Type::Boolean; v.number = b ? -1 : 0; return v; }
    bool isString() const { return type == Type::String; }
};

QString quoted(const QString& s) { return QStringLiteral("“%1”").arg(s); }

std::optional<double> numberFromText(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

double toNumber(const Variant& v)
{
    if (!v.isString())
        return v.number;
    if (const auto d = numberFromText(v.string))
        return *d;
    fail(QStringLiteral("类型不匹配：%1不是数值").arg(quoted(v.string)));
}

QString toText(const Variant& v)
{
    switch (v.type) {
    case Variant::Type::Empty: return QString();
    case Variant::Type::Number: return numberToText(v.number);
    case Variant::Type::Boolean: return v.number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Variant::Type::String: return v.string;
    }
    return QString();
}

bool toCondition(const Variant& v)
{
    if (v.isString()) {
        if (v.string.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (v.string.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return toNumber(v) != 0;
}

// Whole number for the logical operators, which work bit by bit on 32-bit values.
qint64 toWhole(const Variant& v)
{
    const double d = std::nearbyint(toNumber(v));
    // Written so that NaN fails too: casting it (or an infinity) is undefined.
    if (!std::isfinite(d))
        fail(QStringLiteral("溢出：运算数不是有限的数值"));
    if (!(d >= -2147483648.0 && d <= 2147483647.0))
        fail(QStringLiteral("溢出：%1超出整数范围").arg(quoted(numberToText(d))));
    return static_cast<qint64>(d);
}

// <0, 0, >0 as VBScript compares two values: numbers by value, strings by code
// units, a number always below a string, Empty as 0 or as "".
int compareValues(const Variant& a, const Variant& b)
{
    if (a.isString() && b.isString())
        return QString::compare(a.string, b.string, Qt::CaseSensitive);
    if (a.isString() || b.isString()) {
        const Variant& other = a.isString() ? b : a;
        const int sign = a.isString() ? 1 : -1; // the string is the greater
        if (other.type == Variant::Type::Empty) {
            const QString& s = a.isString() ? a.string : b.string;
            return s.isEmpty() ? 0 : sign;
        }
        return sign;
    }
    const double x = toNumber(a), y = toNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// ---- tokens ----

enum class Tok { Number, String, Name, Op, Newline, Colon, End };

struct Token {
    Tok kind = Tok::End;
    QString text;
    double number = 0;
};

QString shown(const Token& t)
{
    switch (t.kind) {
    case Tok::Newline: return QStringLiteral("行尾");
    case Tok::End: return QStringLiteral("语句结尾");
    case Tok::String: return quoted(QLatin1Char('"') + t.text + QLatin1Char('"'));
    default: return quoted(t.text);
    }
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
bool isNameChar(QChar c) { return isNameStart(c) || isAsciiDigit(c) || c == QLatin1Char('_'); }
bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

std::vector<Token> lex(const QString& s)
{
    std::vector<Token> out;
    const int n = s.size();
    int i = 0;
    auto push = [&](Tok kind, const QString& text, double number = 0) { out.push_back({kind, text, number}); };
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            ++i;
        } else if (isLineEnd(c)) {
            if (c == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n'))
                ++i;
            ++i;
            push(Tok::Newline, QStringLiteral("\n"));
        } else if (c == QLatin1Char('\'')) {
            while (i < n && !isLineEnd(s[i]))
                ++i;
        } else if (c == QLatin1Char('_')) {
            // A line continuation: '_', blanks, line end.
            int j = i + 1;
            while (j < n && (s[j] == QLatin1Char(' ') || s[j] == QLatin1Char('\t')))
                ++j;
            if (j >= n || !isLineEnd(s[j]))
                fail(QStringLiteral("无法读取“_”"));
            if (s[j] == QLatin1Char('\r') && j + 1 < n && s[j + 1] == QLatin1Char('\n'))
                ++j;
            i = j + 1;
        } else if (c == QLatin1Char(':')) {
            push(Tok::Colon, QStringLiteral(":"));
            ++i;
        } else if (c == QLatin1Char('"')) {
            QString text;
            int j = i + 1;
            for (;;) {
                if (j >= n || isLineEnd(s[j]))
                    fail(QStringLiteral("字符串%1缺少结束的引号").arg(quoted(s.mid(i, j - i))));
                if (s[j] == QLatin1Char('"')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('"')) {
                        text += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                text += s[j++];
            }
            push(Tok::String, text);
            i = j;
        } else if (isAsciiDigit(c) || (c == QLatin1Char('.') && i + 1 < n && isAsciiDigit(s[i + 1]))) {
            int j = i;
            while (j < n && isAsciiDigit(s[j]))
                ++j;
            if (j < n && s[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && isAsciiDigit(s[j]))
                    ++j;
            }
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                    ++k;
                if (k >= n || !isAsciiDigit(s[k]))
                    fail(QStringLiteral("无法读取数值%1").arg(quoted(s.mid(i, k - i + 1).trimmed())));
                j = k;
                while (j < n && isAsciiDigit(s[j]))
                    ++j;
            }
            if (j < n && (isNameChar(s[j]) || s[j] == QLatin1Char('.'))) {
                int k = j;
                while (k < n && (isNameChar(s[k]) || s[k] == QLatin1Char('.')))
                    ++k;
                fail(QStringLiteral("无法读取数值%1").arg(quoted(s.mid(i, k - i))));
            }
            const QString text = s.mid(i, j - i);
            const auto value = numberFromText(text);
            if (!value)
                fail(QStringLiteral("数值%1超出范围").arg(quoted(text)));
            push(Tok::Number, text, *value);
            i = j;
        } else if (isNameStart(c)) {
            int j = i;
            while (j < n && isNameChar(s[j]))
                ++j;
            push(Tok::Name, s.mid(i, j - i));
            i = j;
        } else {
            const QString two = s.mid(i, 2);
            if (two == QLatin1String("<=") || two == QLatin1String(">=") || two == QLatin1String("<>")) {
                push(Tok::Op, two);
                i += 2;
            } else if (QStringLiteral("=<>+-*/&().,").contains(c)) {
                push(Tok::Op, QString(c));
                ++i;
            } else {
                fail(QStringLiteral("无法读取%1").arg(quoted(QString(c))));
            }
        }
    }
    push(Tok::End, QString());
    return out;
}

// ---- syntax tree ----

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
struct Expr {
    enum class Kind { Literal, Name, Property, Unary, Binary };
    Kind kind = Kind::Literal;
    Variant value;       // Literal
    QString object;      // Name, Property
    QString member;      // Property
    QString op;          // Unary, Binary (lower case for keywords)
    ExprPtr left, right; // Unary uses left
    int depth = 1;       // levels of the tree below and including this node
};

struct Stmt;
using Block = std::vector<std::unique_ptr<Stmt>>;
struct Branch {
    ExprPtr condition;
    Block body;
};
struct Stmt {
    enum class Kind { If, Assign };
    Kind kind = Kind::Assign;
    std::vector<Branch> branches; // If, ElseIf ...
    Block otherwise;              // Else
    QString object, member;       // Assign target
    ExprPtr value;
};

const char* const kReserved[] = {"if", "then", "else", "elseif", "end", "not", "and", "or"};

// Parsing, running and freeing recurse along the tree, so a hostile statement (a
// template cell of thousands of "(") would overflow the stack. Generated rules nest a
// few levels and chain at most a few hundred terms.
constexpr int kMaxNesting = 200;
constexpr int kMaxTreeDepth = 1000;

[[noreturn]] void tooDeep() { fail(QStringLiteral("语句嵌套过深（超过%1层）").arg(kMaxNesting)); }

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    Block program()
    {
        Block b = statements(false);
        if (peek().kind != Tok::End)
            unexpected(QStringLiteral("语句"));
        return b;
    }

private:
    // Counts one level of the parser's own recursion while alive.
    class Nest {
    public:
        explicit Nest(int& level) : level_(level)
        {
            if (++level_ > kMaxNesting)
                tooDeep();
        }
        ~Nest() { --level_; }

    private:
        int& level_;
    };

    const Token& peek() const { return t_[p_]; }
    bool keyword(const char* word) const
    {
        return peek().kind == Tok::Name && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool op(const char* symbol) const { return peek().kind == Tok::Op && peek().text == QLatin1String(symbol); }
    bool atLineEnd() const { return peek().kind == Tok::Newline || peek().kind == Tok::End; }
    bool atSeparator() const { return atLineEnd() || peek().kind == Tok::Colon; }
    [[noreturn]] void unexpected(const QString& expected) const
    {
        fail(QStringLiteral("无法读取%1：应为%2").arg(shown(peek()), expected));
    }
    void expectKeyword(const char* word, const QString& shownWord)
    {
        if (!keyword(word))
            unexpected(shownWord);
        ++p_;
    }

    // Statements up to the end, or (inside a block If) up to Else, ElseIf or End.
    Block statements(bool inIf)
    {
        Block b;
        for (;;) {
            while (peek().kind == Tok::Newline || peek().kind == Tok::Colon)
                ++p_;
            if (peek().kind == Tok::End || (inIf && (keyword("else") || keyword("elseif") || keyword("end"))))
                return b;
            b.push_back(statement());
            if (!atSeparator())
                unexpected(QStringLiteral("行尾"));
        }
    }

    std::unique_ptr<Stmt> statement()
    {
        const Nest nest(nesting_);
        if (keyword("if"))
            return ifStatement();
        if (peek().kind != Tok::Name || isReserved(peek().text))
            unexpected(QStringLiteral("语句"));
        auto s = std::make_unique<Stmt>();
        s->kind = Stmt::Kind::Assign;
        s->object = peek().text;
        ++p_;
        if (!op("."))
            fail(QStringLiteral("无法给%1赋值：只能给对象的属性赋值").arg(quoted(s->object)));
        ++p_;
        if (peek().kind != Tok::Name)
            unexpected(QStringLiteral("属性名"));
        s->member = peek().text;
        ++p_;
        if (!op("="))
            unexpected(QStringLiteral("“=”"));
        ++p_;
        s->value = expression();
        return s;
    }

    std::unique_ptr<Stmt> ifStatement()
    {
        ++p_; // If
        auto s = std::make_unique<Stmt>();
        s->kind = Stmt::Kind::If;
        Branch first;
        first.condition = expression();
        expectKeyword("then", QStringLiteral("Then"));
        if (!atLineEnd()) {
            // Single-line If: Then part and optional Else part end with the line.
            first.body = lineStatements();
            s->branches.push_back(std::move(first));
            if (keyword("else")) {
                ++p_;
                s->otherwise = lineStatements();
            }
            return s;
        }
        first.body = statements(true);
        s->branches.push_back(std::move(first));
        while (keyword("elseif")) {
            ++p_;
            Branch b;
            b.condition = expression();
            expectKeyword("then", QStringLiteral("Then"));
            b.body = statements(true);
            s->branches.push_back(std::move(b));
        }
        if (keyword("else")) {
            ++p_;
            s->otherwise = statements(true);
        }
        if (!keyword("end"))
            unexpected(QStringLiteral("End If"));
        ++p_;
        expectKeyword("if", QStringLiteral("End If"));
        return s;
    }

    Block lineStatements()
    {
        Block b;
        for (;;) {
            while (peek().kind == Tok::Colon)
                ++p_;
            if (atLineEnd() || keyword("else"))
                return b;
            b.push_back(statement());
            if (!atSeparator() && !keyword("else"))
                unexpected(QStringLiteral("行尾"));
        }
    }

    static bool isReserved(const QString& name)
    {
        for (const char* w : kReserved)
            if (name.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    static ExprPtr binary(const QString& op, ExprPtr a, ExprPtr b)
    {
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Kind::Binary;
        e->op = op;
        e->depth = 1 + std::max(a->depth, b->depth);
        if (e->depth > kMaxTreeDepth)
            fail(QStringLiteral("表达式过长（超过%1层）").arg(kMaxTreeDepth));
        e->left = std::move(a);
        e->right = std::move(b);
        return e;
    }
    static ExprPtr unary(const QString& op, ExprPtr a)
    {
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Kind::Unary;
        e->op = op;
        e->depth = 1 + a->depth;
        e->left = std::move(a);
        return e;
    }

    ExprPtr expression()
    {
        const Nest nest(nesting_);
        return orLevel();
    }
    ExprPtr orLevel()
    {
        ExprPtr a = andLevel();
        while (keyword("or")) {
            ++p_;
            a = binary(QStringLiteral("or"), std::move(a), andLevel());
        }
        return a;
    }
    ExprPtr andLevel()
    {
        ExprPtr a = notLevel();
        while (keyword("and")) {
            ++p_;
            a = binary(QStringLiteral("and"), std::move(a), notLevel());
        }
        return a;
    }
    ExprPtr notLevel()
    {
        if (keyword("not")) {
            const Nest nest(nesting_);
            ++p_;
            return unary(QStringLiteral("not"), notLevel());
        }
        return comparison();
    }
    ExprPtr comparison()
    {
        ExprPtr a = concatenation();
        while (op("=") || op("<>") || op("<") || op(">") || op("<=") || op(">=")) {
            const QString o = peek().text;
            ++p_;
            a = binary(o, std::move(a), concatenation());
        }
        return a;
    }
    ExprPtr concatenation()
    {
        ExprPtr a = additive();
        while (op("&")) {
            ++p_;
            a = binary(QStringLiteral("&"), std::move(a), additive());
        }
        return a;
    }
    ExprPtr additive()
    {
        ExprPtr a = multiplicative();
        while (op("+") || op("-")) {
            const QString o = peek().text;
            ++p_;
            a = binary(o, std::move(a), multiplicative());
        }
        return a;
    }
    ExprPtr multiplicative()
    {
        ExprPtr a = signedTerm();
        while (op("*") || op("/")) {
            const QString o = peek().text;
            ++p_;
            a = binary(o, std::move(a), signedTerm());
        }
        return a;
    }
    ExprPtr signedTerm()
    {
        if (op("-") || op("+")) {
            const Nest nest(nesting_);
            const QString o = peek().text;
            ++p_;
            return unary(o, signedTerm());
        }
        return primary();
    }
    ExprPtr primary()
    {
        const Token& tok = peek();
        auto literal = [&](const Variant& v) {
            ++p_;
            auto e = std::make_unique<Expr>();
            e->value = v;
            return e;
        };
        if (tok.kind == Tok::Number)
            return literal(Variant::num(tok.number));
        if (tok.kind == Tok::String)
            return literal(Variant::str(tok.text));
        if (op("(")) {
            ++p_;
            ExprPtr e = expression();
            if (!op(")"))
                unexpected(QStringLiteral("“)”"));
            ++p_;
            return e;
        }
        if (tok.kind == Tok::Name && !isReserved(tok.text)) {
            const QString name = tok.text.toLower();
            if (name == QLatin1String("vbcrlf") || name == QLatin1String("vbnewline"))
                return literal(Variant::str(QStringLiteral("\r\n")));
            if (name == QLatin1String("vbcr"))
                return literal(Variant::str(QStringLiteral("\r")));
            if (name == QLatin1String("vblf"))
                return literal(Variant::str(QStringLiteral("\n")));
            if (name == QLatin1String("true") || name == QLatin1String("false"))
                return literal(Variant::boolean(name == QLatin1String("true")));
            if (name == QLatin1String("empty"))
                return literal(Variant());
            ++p_;
            auto e = std::make_unique<Expr>();
            e->kind = Expr::Kind::Name;
            e->object = tok.text;
            if (op(".")) {
                ++p_;
                if (peek().kind != Tok::Name)
                    unexpected(QStringLiteral("属性名"));
                e->kind = Expr::Kind::Property;
                e->member = peek().text;
                ++p_;
            }
            return e;
        }
        unexpected(QStringLiteral("数值或表达式"));
    }

    std::vector<Token> t_;
    size_t p_ = 0;
    int nesting_ = 0;
};

// ---- running ----

class Runner {
public:
    explicit Runner(const std::map<QString, ScriptObject*>& objects) : objects_(objects) {}

    void run(const Block& block)
    {
        for (const auto& s : block)
            run(*s);
    }

private:
    void run(const Stmt& s)
    {
        if (s.kind == Stmt::Kind::If) {
            for (const Branch& b : s.branches) {
                if (toCondition(eval(*b.condition))) {
                    run(b.body);
                    return;
                }
            }
            run(s.otherwise);
            return;
        }
        const QString value = toText(eval(*s.value));
        if (!object(s.object)->setProperty(s.member, value))
            fail(QStringLiteral("对象%1没有属性%2").arg(quoted(s.object), quoted(s.member)));
    }

    ScriptObject* object(const QString& name) const
    {
        const auto it = objects_.find(name.toLower());
        if (it == objects_.end() || !it->second)
            fail(QStringLiteral("未知的对象%1").arg(quoted(name)));
        return it->second;
    }

    Variant eval(const Expr& e)
    {
        switch (e.kind) {
        case Expr::Kind::Literal: return e.value;
        case Expr::Kind::Name:
            object(e.object);
            fail(QStringLiteral("对象%1不能当作值使用").arg(quoted(e.object)));
        case Expr::Kind::Property: {
            const auto v = object(e.object)->property(e.member);
            if (!v)
                fail(QStringLiteral("对象%1没有属性%2").arg(quoted(e.object), quoted(e.member)));
            return Variant::str(*v);
        }
        case Expr::Kind::Unary: {
            const Variant a = eval(*e.left);
            if (e.op == QLatin1String("not")) {
                if (a.type == Variant::Type::Boolean)
                    return Variant::boolean(a.number == 0);
                return Variant::num(static_cast<double>(~toWhole(a)));
            }
            const double d = toNumber(a);
            return Variant::num(e.op == QLatin1String("-") ? -d : d);
        }
        case Expr::Kind::Binary: return binary(e);
        }
        return Variant();
    }

    Variant binary(const Expr& e)
    {
        const Variant a = eval(*e.left);
        const Variant b = eval(*e.right);
        const QString& o = e.op;
        if (o == QLatin1String("&"))
            return Variant::str(toText(a) + toText(b));
        if (o == QLatin1String("+")) {
            if (a.isString() && (b.isString() || b.type == Variant::Type::Empty))
                return Variant::str(a.string + b.string);
            if (b.isString() && a.type == Variant::Type::Empty)
                return b;
            return Variant::num(toNumber(a) + toNumber(b));
        }
        if (o == QLatin1String("-"))
            return Variant::num(toNumber(a) - toNumber(b));
        if (o == QLatin1String("*"))
            return Variant::num(toNumber(a) * toNumber(b));
        if (o == QLatin1String("/")) {
            const double divisor = toNumber(b);
            if (divisor == 0)
                fail(QStringLiteral("除数为零"));
            return Variant::num(toNumber(a) / divisor);
        }
        if (o == QLatin1String("and") || o == QLatin1String("or")) {
            const bool isAnd = o == QLatin1String("and");
            if (a.type == Variant::Type::Boolean && b.type == Variant::Type::Boolean)
                return Variant::boolean(isAnd ? (a.number != 0 && b.number != 0) : (a.number != 0 || b.number != 0));
            const qint64 x = toWhole(a), y = toWhole(b);
            return Variant::num(static_cast<double>(isAnd ? (x & y) : (x | y)));
        }
        const int c = compareValues(a, b);
        if (o == QLatin1String("="))
            return Variant::boolean(c == 0);
        if (o == QLatin1String("<>"))
            return Variant::boolean(c != 0);
        if (o == QLatin1String("<"))
            return Variant::boolean(c < 0);
        if (o == QLatin1String(">"))
            return Variant::boolean(c > 0);
        if (o == QLatin1String("<="))
            return Variant::boolean(c <= 0);
        return Variant::boolean(c >= 0);
    }

    const std::map<QString, ScriptObject*>& objects_;
};

} // namespace

void ScriptEngine::AddObject(const QString& name, ScriptObject* object)
{
    objects_[name.toLower()] = object;
}

bool ScriptEngine::ExecuteStatement(const QString& statement, QString* error)
{
    try {
        const Block program = Parser(lex(statement)).program();
        Runner(objects_).run(program);
        return true;
    } catch (const Failure& f) {
        if (error)
            *error = f.message;
        return false;
    }
}

} // namespace orlimet::script

#include "Filling.h"

#include "SourceParser.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>
#include <set>

namespace orlimet::help {

using templates::AmountSpec;
using templates::BookSource;
using templates::Block;
using templates::RowKind;
using templates::RuleSource;
using templates::SheetSource;
using templates::SourceError;
using templates::SourceRow;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

struct Explanation {
    QString sign; // "+" never negative, "±" may be negative, "·" not an amount
    QString text;
    QString where;
};

struct LinesFile {
    QString path;
    QStringList intro;
    std::map<QString, Explanation> entries;
};

void loadLines(const QString& path, LinesFile& out, QStringList& faults, int depth = 0)
{
    QString text;
    try {
        text = readText(path);
    } catch (const HelpError& e) {
        faults << QString::fromStdString(e.what());
        return;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const QString where = QStringLiteral("%1:%2").arg(path).arg(i + 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('>'))) {
            out.intro << line.mid(1).trimmed();
            continue;
        }
        if (line.startsWith(QLatin1String("include "))) {
            if (depth > 3) {
                faults << where + QStringLiteral(": includes nest too deep");
                continue;
            }
            loadLines(QFileInfo(path).dir().filePath(line.mid(8).trimmed()), out, faults, depth + 1);
            continue;
        }
        const QStringList f = line.split(QLatin1Char('|'));
        if (f.size() < 3) {
            faults << where + QStringLiteral(": expected 'line or label | sign | explanation'");
            continue;
        }
        Explanation e{f[1].trimmed(), f.mid(2).join(QLatin1Char('|')).trimmed(), where};
        if (e.sign != QLatin1String("+") && e.sign != QStringLiteral("±") && e.sign != QStringLiteral("·"))
            faults << where + QStringLiteral(": sign must be '+', '±' or '·', not '%1'").arg(e.sign);
        if (e.text.isEmpty())
            faults << where + QStringLiteral(": empty explanation");
        // A later entry (the sheet's own file after an include) overrides an included one.
        out.entries[f[0].trimmed()] = e;
    }
}

bool isNumber(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The key of a row in the explanations: its line number, or its label where the
// line column holds a hint (basic information).
QString keyOf(const SourceRow& r)
{
    return isNumber(r.line) ? q(r.line) : q(r.label);
}

bool hasInput(const SourceRow& r)
{
    if (r.kind != RowKind::Item && r.kind != RowKind::Sub)
        return false;
    for (const AmountSpec& a : r.amounts)
        if (a.kind == AmountSpec::Kind::Input)
            return true;
    return false;
}

bool isTotal(const SourceRow& r) { return r.kind == RowKind::Total || r.kind == RowKind::Grand; }

struct SheetInfo {
    SheetSource src;
    QString file;    // page name, e.g. "balance_2007.html"
    QString title;
    std::set<QString> versions;
    QStringList industries;
};

struct VersionInfo {
    QString key;     // "2007"
    QStringList sheetPaths; // in book order, unique
    std::vector<std::pair<QString, QStringList>> books; // industry, sheet paths
    std::vector<RuleSource> rules;
    std::set<std::string> ruleWheres;
    std::map<std::string, std::string> sheetOfName; // sheet name -> sheet path, within the version
};

QString industryOf(const QString& bookName)
{
    static const QStringList names{QStringLiteral("工业企业"), QStringLiteral("房地产企业"),
                                   QStringLiteral("其他企业")};
    const int n = bookName.section(QLatin1Char('_'), -1).toInt();
    return n >= 1 && n <= names.size() ? names[n - 1] : bookName;
}

QString versionOf(const QString& bookName)
{
    static const QRegularExpression re(QStringLiteral("^report(\\d{4})_\\d+$"));
    const auto m = re.match(bookName);
    return m.hasMatch() ? m.captured(1) : bookName;
}

// The version as the version list names it: "2007年版", "小企业会计准则".
QString versionShort(const QString& v)
{
    return v == QLatin1String("2013") ? QStringLiteral("小企业会计准则") : v + QStringLiteral("年版");
}

QString versionTitle(const QString& v)
{
    if (v == QLatin1String("2019"))
        return QStringLiteral("2019年版（企业会计准则，2019年格式）");
    if (v == QLatin1String("2013"))
        return QStringLiteral("小企业会计准则");
    if (v == QLatin1String("2007"))
        return QStringLiteral("2007年版（企业会计准则）");
    if (v == QLatin1String("2005"))
        return QStringLiteral("2005年版（企业会计制度）");
    return v;
}

QString columnName(const SheetSource& s, int column)
{
    const std::string letters = templates::columnLetters(column);
    if (column >= 1 && column <= int(s.header.size()) && !s.header[column - 1].empty())
        return q(s.header[column - 1]);
    return q(letters) + QStringLiteral("列");
}

// "=SUM(#1:#11)" -> "1行至11行之和", "=#12+#30" -> "12行＋30行".
QString formulaText(const std::string& formula)
{
    QString f = q(formula);
    if (f.startsWith(QLatin1Char('=')))
        f.remove(0, 1);
    static const QRegularExpression sum(QStringLiteral("^SUM\\(#(\\d+):#(\\d+)\\)$"));
    const auto m = sum.match(f);
    if (m.hasMatch())
        return QStringLiteral("%1行至%2行之和").arg(m.captured(1), m.captured(2));
    static const QRegularExpression sumIn(QStringLiteral("SUM\\(#(\\d+):#(\\d+)\\)"));
    f.replace(sumIn, QStringLiteral("（\\1行至\\2行之和）"));
    static const QRegularExpression column(QStringLiteral("\\b([A-Z]+)#(\\d+)"));
    f.replace(column, QStringLiteral("\\2行\\1列"));
    static const QRegularExpression line(QStringLiteral("#(\\d+)"));
    f.replace(line, QStringLiteral("\\1行"));
    f.replace(QLatin1Char('+'), QStringLiteral("＋")).replace(QLatin1Char('-'), QStringLiteral("－"));
    return f;
}

struct RowRef {
    const SheetSource* sheet = nullptr;
    const Block* block = nullptr;
    const SourceRow* row = nullptr;
    int column = 0;
};

// An operand "[Y:S:]SHEET!C#31" or "[Y:S:]SHEET!C15" of a rule.
struct Operand {
    QString prefix;
    QString suffix;
    RowRef ref;
};

const SourceRow* rowAt(const SheetSource& s, int row, int column, const Block** block)
{
    for (const Block& b : s.blocks)
        if (column > b.lineColumn() && column <= b.lastColumn())
            for (const SourceRow& r : b.rows)
                if (r.row == row) {
                    *block = &b;
                    return &r;
                }
    return nullptr;
}

const SourceRow* rowOfLine(const SheetSource& s, const std::string& line, int column, const Block** block)
{
    for (const Block& b : s.blocks)
        if (column > b.lineColumn() && column <= b.lastColumn())
            for (const SourceRow& r : b.rows)
                if (r.line == line && !r.amounts.empty()) {
                    *block = &b;
                    return &r;
                }
    return nullptr;
}

class Generator {
public:
    Generator(const QString& helpDir, const QString& outDir) : help_(helpDir), out_(outDir) {}

    QStringList run(const QStringList& bookPaths)
    {
        for (const QString& path : bookPaths)
            readBook(path);
        if (!faults_.isEmpty())
            return faults_;
        titleSheets();
        for (const auto& entry : sheets_)
            loadExplanations(entry.first);
        for (const auto& [key, v] : versions_)
            collectRules(v);
        for (auto& [path, lines] : lines_)
            checkExplanations(sheets_.at(path), lines);
        if (!faults_.isEmpty())
            return faults_;
        write();
        return faults_;
    }

private:
    void readBook(const QString& path)
    {
        BookSource book;
        try {
            book = templates::parseBookFile(path.toStdString());
        } catch (const SourceError& e) {
            faults_ << QString::fromStdString(e.what());
            return;
        }
        const QString name = QFileInfo(path).completeBaseName();
        VersionInfo& v = versions_[versionOf(name)];
        v.key = versionOf(name);
        QStringList bookSheets;
        for (const SheetSource& s : book.sheets) {
            const QString sp = q(s.path);
            SheetInfo& info = sheets_[sp];
            if (info.file.isEmpty()) {
                info.src = s;
                info.file = QFileInfo(sp).completeBaseName() + QStringLiteral(".html");
            }
            info.versions.insert(v.key);
            if (!info.industries.contains(industryOf(name)))
                info.industries << industryOf(name);
            if (!v.sheetPaths.contains(sp))
                v.sheetPaths << sp;
            v.sheetOfName[s.name] = s.path;
            bookSheets << sp;
        }
        v.books.emplace_back(industryOf(name) + QStringLiteral("（") + name + QStringLiteral(".xlsx）"), bookSheets);
        for (const RuleSource& r : book.rules)
            if (v.ruleWheres.insert(r.where).second)
                v.rules.push_back(r);
    }

    void titleSheets()
    {
        std::map<QString, int> count;
        for (const auto& [p, info] : sheets_)
            ++count[q(info.src.title)];
        for (auto& [p, info] : sheets_) {
            info.title = q(info.src.title);
            if (count[info.title] < 2)
                continue;
            bool sameVersions = true;
            for (const auto& [p2, other] : sheets_)
                if (p2 != p && q(other.src.title) == info.title && other.versions != info.versions)
                    sameVersions = false;
            if (!sameVersions && info.versions.size() == 1)
                info.title += QStringLiteral("（%1）").arg(versionShort(*info.versions.begin()));
            else
                info.title += QStringLiteral("（%1）").arg(info.industries.join(QStringLiteral("、")));
        }
    }

    QString linesPathOf(const QString& sheetPath) const
    {
        return QDir(help_).filePath(QStringLiteral("lines/") + QFileInfo(sheetPath).completeBaseName()
                                    + QStringLiteral(".txt"));
    }

    void loadExplanations(const QString& path)
    {
        LinesFile& lines = lines_[path];
        lines.path = linesPathOf(path);
        if (!QFileInfo::exists(lines.path))
            return; // every input line of the sheet is reported below
        loadLines(lines.path, lines, faults_);
    }

    void checkExplanations(const SheetInfo& info, const LinesFile& lines)
    {
        std::set<QString> keys;
        for (const Block& b : info.src.blocks)
            for (const SourceRow& r : b.rows) {
                if (r.kind == RowKind::Item || r.kind == RowKind::Sub || isTotal(r))
                    keys.insert(keyOf(r));
                if (hasInput(r) && !lines.entries.count(keyOf(r)))
                    faults_ << QStringLiteral("%1: input line '%2' (%3) has no explanation in %4")
                                   .arg(q(r.where), q(r.label), q(r.line), lines.path);
            }
        for (const auto& [key, e] : lines.entries)
            if (!keys.count(key))
                faults_ << QStringLiteral("%1: '%2' is no line of %3").arg(e.where, key, q(info.src.path));
    }

    bool operandOf(const VersionInfo& v, const std::string& word, const std::string& where, Operand* out)
    {
        static const QRegularExpression re(
            QStringLiteral("^(?:(\\d):(\\d):)?([^!]+)!([A-Z]+)(#?)(\\d+)$"));
        const auto m = re.match(q(word));
        if (!m.hasMatch())
            return false;
        const auto sheet = v.sheetOfName.find(m.captured(3).toStdString());
        if (sheet == v.sheetOfName.end()) {
            faults_ << q(where) + QStringLiteral(": no sheet '%1'").arg(m.captured(3));
            return true;
        }
        const SheetSource& s = sheets_.at(q(sheet->second)).src;
        const int column = templates::columnNumber(m.captured(4).toStdString());
        const Block* block = nullptr;
        const SourceRow* row = m.captured(5).isEmpty()
            ? rowAt(s, m.captured(6).toInt(), column, &block)
            : rowOfLine(s, m.captured(6).toStdString(), column, &block);
        if (!row) {
            faults_ << q(where) + QStringLiteral(": no line for '%1'").arg(q(word));
            return true;
        }
        const QString year = m.captured(1), season = m.captured(2);
        if (year == QLatin1String("1"))
            out->prefix = season == QLatin1String("4") ? QStringLiteral("上年年报（1-12月）") : QStringLiteral("上年同期");
        else if (season == QLatin1String("5"))
            out->prefix = QStringLiteral("上一期（本年上一季度）");
        if (year == QLatin1String("2"))
            out->suffix = QStringLiteral("的绝对值");
        else if (year == QLatin1String("3"))
            out->suffix = QStringLiteral("的相反数");
        out->ref = RowRef{&s, block, row, column};
        return true;
    }

    QString operandText(const Operand& o) const
    {
        const SourceRow& r = *o.ref.row;
        QString line = isNumber(r.line) ? q(r.line) + QStringLiteral("行") : QString();
        return o.prefix + q(o.ref.sheet->name) + QLatin1Char(' ') + line + QStringLiteral("“") + q(r.label)
            + QStringLiteral("”") + columnName(*o.ref.sheet, o.ref.column) + QStringLiteral("（")
            + q(templates::columnLetters(o.ref.column)) + QString::number(r.row) + QStringLiteral("）") + o.suffix;
    }

    void attach(const RowRef& ref, const QString& text)
    {
        QStringList& list = checks_[{q(ref.sheet->path), ref.row}];
        if (!list.contains(text))
            list << text;
    }

    void collectRules(const VersionInfo& v)
    {
        const QString ver = versions_.size() > 1 ? QStringLiteral("（%1）").arg(versionShort(v.key)) : QString();
        for (const RuleSource& r : v.rules) {
            if (r.identity) {
                const std::string sheetName = r.everyTotal ? r.words[0] : r.words[0].substr(0, r.words[0].find('!'));
                const auto sheet = v.sheetOfName.find(sheetName);
                if (sheet == v.sheetOfName.end()) {
                    faults_ << q(r.where) + QStringLiteral(": no sheet '%1'").arg(q(sheetName));
                    continue;
                }
                const SheetSource& s = sheets_.at(q(sheet->second)).src;
                const QString text = QStringLiteral("强制：本行须等于公式的计算结果，合计数不得改写");
                if (r.everyTotal) {
                    for (const Block& b : s.blocks)
                        for (const SourceRow& row : b.rows)
                            if (isTotal(row))
                                attach(RowRef{&s, &b, &row, 0}, text);
                } else {
                    Operand o;
                    if (operandOf(v, r.words[0], r.where, &o) && o.ref.row)
                        attach(o.ref, text);
                }
                continue;
            }
            QString text;
            std::vector<RowRef> refs;
            for (const std::string& w : r.words) {
                Operand o;
                if (operandOf(v, w, r.where, &o)) {
                    if (!o.ref.row)
                        continue;
                    text += operandText(o);
                    refs.push_back(o.ref);
                } else {
                    static const std::map<std::string, QString> ops{
                        {"=", QStringLiteral(" ＝ ")}, {">", QStringLiteral(" ＞ ")}, {"<", QStringLiteral(" ＜ ")},
                        {">=", QStringLiteral(" ≥ ")}, {"<=", QStringLiteral(" ≤ ")}, {"+", QStringLiteral(" ＋ ")},
                        {"-", QStringLiteral(" － ")}};
                    const auto op = ops.find(w);
                    if (op == ops.end())
                        faults_ << q(r.where) + QStringLiteral(": unknown word '%1'").arg(q(w));
                    else
                        text += op->second;
                }
            }
            const QString full = (r.forced ? QStringLiteral("强制：") : QStringLiteral("提示：")) + text;
            rulesText_[v.key] << full;
            // The version is said only on a page that more than one version shares.
            for (const RowRef& ref : refs)
                attach(ref, sheets_.at(q(ref.sheet->path)).versions.size() > 1 ? full + ver : full);
        }
    }

    QString howToFill(const SourceRow& r, const Explanation* e) const
    {
        QStringList parts;
        bool input = false;
        std::set<QString> formulas;
        for (const AmountSpec& a : r.amounts) {
            if (a.kind == AmountSpec::Kind::Formula)
                formulas.insert(formulaText(a.formula));
            if (a.kind == AmountSpec::Kind::Input) {
                input = true;
                if (a.text)
                    parts << QStringLiteral("只填数字，按文本保存（保留开头的 0）");
                else if (a.integer)
                    parts << QStringLiteral("填整数");
                if (a.blue)
                    parts << QStringLiteral("<b>必填</b>（蓝色单元格）");
            }
        }
        for (const QString& f : formulas)
            parts << QStringLiteral("自动计算：%1，不需填写").arg(f.toHtmlEscaped());
        if (input && e) {
            if (e->sign == QLatin1String("+"))
                parts << QStringLiteral("不填负数");
            else if (e->sign == QStringLiteral("±"))
                parts << QStringLiteral("可以为负数（以“－”号填列：数字前加“-”或全角“－”均可）");
        }
        if (!input && formulas.empty())
            parts << QStringLiteral("不填");
        parts.removeDuplicates();
        return parts.join(QStringLiteral("；"));
    }

    QString cellsOf(const Block& b, const SourceRow& r) const
    {
        QStringList cells;
        for (size_t i = 0; i < r.amounts.size(); ++i)
            if (r.amounts[i].kind != AmountSpec::Kind::None)
                cells << q(templates::columnLetters(b.amountColumn(int(i)))) + QString::number(r.row);
        return cells.join(QStringLiteral("、"));
    }

    QString sheetPage(const QString& path, const SheetInfo& info)
    {
        const LinesFile& lines = lines_.at(path);
        const SheetSource& s = info.src;
        QString body;
        for (const QString& p : lines.intro)
            body += QStringLiteral("<p>") + p + QStringLiteral("</p>\n");
        QStringList versions;
        for (const QString& v : info.versions)
            versions << QStringLiteral("<a href=\"v%1.html\">%2</a>").arg(v, versionTitle(v));
        body += QStringLiteral("<p class=\"facts\">表名：%1%2　适用：%3，%4</p>\n")
                    .arg(q(s.name).toHtmlEscaped(),
                         s.form.empty() ? QString() : QStringLiteral("（%1）").arg(q(s.form)),
                         versions.join(QStringLiteral("、")), info.industries.join(QStringLiteral("、")));
        for (const Block& b : s.blocks) {
            QStringList amountNames;
            for (int i = 0; i < b.amountCount; ++i)
                amountNames << columnName(s, b.amountColumn(i)) + QStringLiteral("（")
                        + q(templates::columnLetters(b.amountColumn(i))) + QStringLiteral("列）");
            body += QStringLiteral("<p>金额栏：%1</p>\n").arg(amountNames.join(QStringLiteral("、")).toHtmlEscaped());
            body += QStringLiteral("<table class=\"lines\">\n<tr><th>行次</th><th>项目</th><th>单元格</th>"
                                   "<th>填报内容</th><th>填法</th><th>审核</th></tr>\n");
            for (const SourceRow& r : b.rows) {
                if (r.kind == RowKind::Section) {
                    body += QStringLiteral("<tr class=\"section\"><td colspan=\"6\"><b>%1</b></td></tr>\n")
                                .arg(q(r.label).toHtmlEscaped());
                    continue;
                }
                if (r.kind != RowKind::Item && r.kind != RowKind::Sub && !isTotal(r))
                    continue;
                const auto found = lines.entries.find(keyOf(r));
                const Explanation* e = found == lines.entries.end() ? nullptr : &found->second;
                QString meaning = e ? e->text : QString();
                if (!e && isTotal(r))
                    meaning = QStringLiteral("合计数，由程序按公式计算。");
                const QString line = isNumber(r.line) ? q(r.line) : QStringLiteral("—");
                QString how = howToFill(r, e);
                if (!isNumber(r.line) && !r.line.empty())
                    how = q(r.line).toHtmlEscaped() + (how.isEmpty() ? QString() : QStringLiteral("；") + how);
                const QStringList checks = checks_.count({path, &r}) ? checks_.at({path, &r}) : QStringList();
                QString label = q(r.label).toHtmlEscaped();
                if (isTotal(r))
                    label = QStringLiteral("<b>") + label + QStringLiteral("</b>");
                body += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>\n")
                            .arg(line, label, cellsOf(b, r), meaning, how,
                                 checks.join(QStringLiteral("<br>")).toHtmlEscaped().replace(
                                     QStringLiteral("&lt;br&gt;"), QStringLiteral("<br>")));
            }
            body += QStringLiteral("</table>\n");
        }
        return wrapPage(info.title, body);
    }

    QString versionPage(const VersionInfo& v)
    {
        QString body = readFragment(QStringLiteral("v%1.html").arg(v.key));
        body += QStringLiteral("<h2>报表模板</h2>\n<table class=\"lines\">\n<tr><th>行业</th><th>报表</th></tr>\n");
        for (const auto& [industry, paths] : v.books) {
            QStringList links;
            for (const QString& p : paths)
                links << QStringLiteral("<a href=\"%1\">%2</a>").arg(sheets_.at(p).file, sheets_.at(p).title.toHtmlEscaped());
            body += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(industry.toHtmlEscaped(), links.join(QStringLiteral("、")));
        }
        body += QStringLiteral("</table>\n<h2>审核规则</h2>\n<p>括号中是单元格地址：审核信息用“第几行、第几列”（如“资产负债表中 36行C列”）"
                               "指出单元格，这里的行是表格左边的行号，不是“行次”。</p>\n<ul>\n"
                               "<li>强制：资产负债表、利润表、现金流量表中每个合计行都须等于公式的计算结果（合计数不得改写）。</li>\n");
        for (const QString& r : rulesText_[v.key])
            body += QStringLiteral("<li>%1</li>\n").arg(r.toHtmlEscaped());
        body += QStringLiteral("</ul>\n");
        return wrapPage(versionTitle(v.key), body);
    }

    QString readFragment(const QString& name)
    {
        const QString path = QDir(help_).filePath(QStringLiteral("filling/") + name);
        try {
            return readText(path);
        } catch (const HelpError& e) {
            faults_ << QString::fromStdString(e.what());
            return QString();
        }
    }

    void write()
    {
        HelpBook book;
        book.title = QStringLiteral("填报说明");
        book.chmName = QStringLiteral("help2.chm");
        QStringList files{QStringLiteral("index.html"), QStringLiteral("help.css")};
        std::map<QString, QString> pages;
        pages[QStringLiteral("index.html")] = wrapPage(book.title, readFragment(QStringLiteral("index.html")));
        book.contents << ContentsEntry{0, QStringLiteral("index.html"), book.title, {QStringLiteral("填报说明")}};
        // Newest version first.
        for (auto it = versions_.rbegin(); it != versions_.rend(); ++it) {
            const VersionInfo& v = it->second;
            const QString file = QStringLiteral("v%1.html").arg(v.key);
            pages[file] = versionPage(v);
            files << file;
            book.contents << ContentsEntry{1, file, versionTitle(v.key), {QStringLiteral("审核规则")}};
            for (const QString& path : v.sheetPaths) {
                const SheetInfo& info = sheets_.at(path);
                if (!pages.count(info.file)) {
                    pages[info.file] = sheetPage(path, info);
                    files << info.file;
                }
                QStringList words{q(info.src.name)};
                for (const Block& b : info.src.blocks)
                    for (const SourceRow& r : b.rows)
                        if (hasInput(r) || isTotal(r))
                            words << plainLabel(q(r.label));
                book.contents << ContentsEntry{2, info.file, info.title, words};
            }
        }
        if (!faults_.isEmpty())
            return;
        QDir().mkpath(out_);
        for (const auto& [file, html] : pages)
            writeText(QDir(out_).filePath(file), html);
        writeText(QDir(out_).filePath(QStringLiteral("help.css")), readText(QDir(help_).filePath(QStringLiteral("help.css"))));
        writeProject(book, out_, files);
    }

    // "减：营业成本" -> "营业成本"; index entries read better without the prefixes.
    static QString plainLabel(QString label)
    {
        static const QRegularExpression prefix(QStringLiteral("^(?:[一二三四五六七八九十]+、|减：|加：|其中：|\\d+[．.])+"));
        static const QRegularExpression note(QStringLiteral("（[^）]*填列）$"));
        label.remove(prefix);
        label.remove(note);
        return label.trimmed();
    }

    QString help_, out_;
    QStringList faults_;
    std::map<QString, SheetInfo> sheets_;
    std::map<QString, VersionInfo> versions_;
    std::map<QString, LinesFile> lines_;
    std::map<std::pair<QString, const SourceRow*>, QStringList> checks_;
    std::map<QString, QStringList> rulesText_;
};

} // namespace

QStringList makeFillingBook(const QString& helpDir, const QString& outDir, const QStringList& books)
{
    return Generator(helpDir, outDir).run(books);
}

} // namespace orlimet::help

#include "TemplateControl.h"

#include "CellTransfer.h"
#include "TemplateLimits.h"
#include "Workbook.h"
#include "CellAddress.h"

#include <algorithm>

namespace orlimet {

namespace {

// A whole decimal number within 1..limit; 0 otherwise.
int wholeNumber(const QString& text, int limit)
{
    if (text.isEmpty() || text.size() > 9)
        return 0;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    const int n = text.toInt();
    return n <= limit ? n : 0;
}

bool isDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString quoted(const QString& s) { return QStringLiteral("“%1”").arg(s); }

} // namespace

QString controlCellText(const Workbook& wb, int sheet, int row, int col)
{
    if (!wb.isValidSheet(sheet))
        return QString();
    const Cell* c = wb.sheet(sheet).cell(row, col);
    return c ? cellValueText(c->value).remove(QLatin1Char(' ')) : QString();
}

std::optional<int> parsePreviousPeriodMode(const QString& text)
{
    if (text.isEmpty() || text[0] < QLatin1Char('0') || text[0] > QLatin1Char('4'))
        return std::nullopt;
    return text[0].unicode() - u'0';
}

std::vector<ColumnPair> parseColumnMap(const QString& text, QStringList* problems)
{
    std::vector<ColumnPair> out;
    if (text.isEmpty())
        return out;
    for (const QString& pair : text.split(QLatin1Char(','))) {
        const QStringList ends = pair.split(QLatin1Char('-'));
        ColumnPair p;
        if (ends.size() == 2) {
            p.source = wholeNumber(ends[0], kMaxColumns);
            p.target = wholeNumber(ends[1], kMaxColumns);
        }
        if (p.source == 0 || p.target == 0) {
            if (problems)
                *problems << QStringLiteral("列对应%1应为“源列-目标列”，列号为 1 到 %2 的整数").arg(quoted(pair)).arg(kMaxColumns);
            continue;
        }
        out.push_back(p);
    }
    return out;
}

std::optional<CellRange> parseRangeText(const QString& text, QString* problem, bool extraFields)
{
    auto fail = [&](const QString& why) {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    const QStringList f = text.split(QLatin1Char(','));
    if (f.size() < 4 || (f.size() > 4 && !extraFields))
        return fail(QStringLiteral("%1应为四个用逗号分隔的数（首行,首列,末行,末列）").arg(quoted(text)));
    for (int i = 0; i < 4; ++i)
        if (!isDigits(f[i]))
            return fail(QStringLiteral("%1的第 %2 个数%3不是整数").arg(quoted(text)).arg(i + 1).arg(quoted(f[i])));
    CellRange r;
    r.top = wholeNumber(f[0], kMaxRows);
    r.left = wholeNumber(f[1], kMaxColumns);
    r.bottom = wholeNumber(f[2], kMaxRows);
    r.right = wholeNumber(f[3], kMaxColumns);
    if (!r.top || !r.left || !r.bottom || !r.right)
        return fail(QStringLiteral("%1超出工作表范围（行 1 到 %2，列 1 到 %3）").arg(quoted(text)).arg(kMaxRows).arg(kMaxColumns));
    if (r.top > r.bottom || r.left > r.right)
        return fail(QStringLiteral("%1的首行或首列大于末行或末列").arg(quoted(text)));
    if (f.size() > 4 && problem)
        *problem = QStringLiteral("%1多于四个数，多出的部分被忽略").arg(quoted(text));
    return r;
}

InputRanges readInputRanges(const Workbook& wb, int sheet)
{
    InputRanges out;
    const QString dirText = controlCellText(wb, sheet, kInputDirectoryRow);
    const QString dirCell = cellName(kInputDirectoryRow, 1);
    if (dirText.isEmpty()) {
        out.problems << QStringLiteral("%1 为空：此表没有输入项范围，保存时不存任何单元格").arg(dirCell);
        return out;
    }
    QString why;
    out.directory = parseRangeText(dirText, &why, true);
    if (!why.isEmpty())
        out.problems << dirCell + QStringLiteral(" ") + why;
    if (!out.directory)
        return out;
    const CellRange& d = *out.directory;
    if (d.top < 1000 || d.bottom > 9999 || d.right > 9)
        out.problems << QStringLiteral("%1 的说明单元格须在第 1000 到 9999 行、第 1 到 9 列").arg(dirCell);
    const Sheet& s = wb.sheet(sheet);
    const UsedArea used = usedArea(s);
    const auto fault = [&](const QString& text) {
        out.faults << text;
        out.problems << text;
    };
    const QString dirBeyond = rangeBeyondLimits(d, used);
    if (!dirBeyond.isEmpty())
        fault(QStringLiteral("%1 说明单元格的%2").arg(dirCell, dirBeyond));
    // Empty cells are skipped, so only the cells that exist need a look.
    qint64 cellCount = 0;
    for (const auto& [r, c] : existingCellsIn(s, d)) {
        const QString text = controlCellText(wb, sheet, r, c);
        if (text.isEmpty())
            continue;
        QString problem;
        if (auto range = parseRangeText(text, &problem, true)) {
            const QString beyond = rangeBeyondLimits(*range, used);
            if (!beyond.isEmpty()) {
                fault(QStringLiteral("%1 输入项%2").arg(cellName(r, c), beyond));
                continue;
            }
            out.ranges.push_back(*range);
            cellCount += qint64(range->bottom - range->top + 1) * (range->right - range->left + 1);
        }
        if (!problem.isEmpty())
            out.problems << cellName(r, c) + QStringLiteral(" ") + problem;
    }
    if (cellCount > kMaxInputCellsPerSheet)
        fault(QStringLiteral("%1 的输入项范围共 %2 个单元格，超过 %3 个的上限").arg(dirCell).arg(cellCount).arg(kMaxInputCellsPerSheet));
    return out;
}

QString operatorSymbol(const QString& code)
{
    static const char* const kSymbols[] = {"=", ">", "<", ">=", "<=", "+", "-"};
    if (code.size() == 1 && code[0] >= QLatin1Char('1') && code[0] <= QLatin1Char('7'))
        return QString::fromLatin1(kSymbols[code[0].unicode() - u'1']);
    return code;
}

bool isKnownOperatorCode(const QString& code)
{
    return operatorSymbol(code) != code;
}

RuleBlock readRuleBlock(const Workbook& wb, int headerRow)
{
    RuleBlock block;
    const QString headerText = controlCellText(wb, 1, headerRow);
    const QString headerCell = cellName(headerRow, 1);
    if (headerText.isEmpty())
        return block;
    // The second number is never used (rows are read from column 1), so whatever it
    // holds must not cost the block its rules.
    QStringList fields = headerText.split(QLatin1Char(','));
    if (fields.size() == 4)
        fields[1] = QStringLiteral("1");
    const QString usedText = fields.join(QLatin1Char(','));
    QString why;
    const auto header = parseRangeText(usedText, &why);
    why.replace(quoted(usedText), quoted(headerText));
    if (!header) {
        block.problems << QStringLiteral("%1 %2：此块没有规则").arg(headerCell, why);
        return block;
    }
    block.hasRules = true;
    block.header = *header;
    if (header->top < 1000 || header->bottom > 9999)
        block.problems << QStringLiteral("%1 的规则行须在第 1000 到 9999 行").arg(headerCell);
    if (header->right > 9)
        block.problems << QStringLiteral("%1 的规则单元格须在第 1 到 9 列：第 10 列起的单元格被忽略").arg(headerCell);
    const int lastColumn = std::min(header->right, 9);
    // Empty rule rows at the end are harmless, but a header past the .xls rows would
    // have the reading walk a million rows: a fault, and reading stops there.
    if (header->bottom > kXlsMaxRows) {
        block.faults << QStringLiteral("%1 规则块的范围 %2:%3 超出 .xls 工作表的范围（%4 行）")
                            .arg(headerCell, cellName(header->top, 1), cellName(header->bottom, 1))
                            .arg(kXlsMaxRows);
        block.problems << block.faults.back();
    }
    const int lastRow = std::min(header->bottom, kXlsMaxRows);
    for (int r = header->top; r <= lastRow; ++r) {
        RuleRow row;
        row.row = r;
        for (int c = 1; c <= lastColumn; ++c) {
            RuleToken t;
            t.column = c;
            t.text = controlCellText(wb, 1, r, c);
            if (t.text.isEmpty())
                continue;
            const QStringList f = t.text.split(QLatin1Char(':'));
            if (f[0] == QLatin1String("0")) {
                t.kind = RuleTokenKind::Operand;
                RuleOperand& o = t.operand;
                o.reportName = f.value(1);
                o.yearCode = f.value(2);
                o.seasonCode = f.value(3);
                o.rowText = f.value(4);
                o.columnText = f.value(5);
                o.row = wholeNumber(o.rowText, kMaxRows);
                o.column = wholeNumber(o.columnText, kMaxColumns);
                t.wellFormed = f.size() >= 6 && o.row > 0 && o.column > 0;
            } else if (f[0] == QLatin1String("1")) {
                t.kind = RuleTokenKind::Operator;
                t.operatorCode = f.value(1);
                t.wellFormed = f.size() >= 2;
            }
            row.tokens.push_back(std::move(t));
        }
        block.rows.push_back(std::move(row));
    }
    return block;
}

QStringList checkTemplateControls(const Workbook& wb)
{
    QStringList out;
    for (int s = 1; s <= wb.sheetCount(); ++s) {
        const QString prefix = wb.sheet(s).name() + QLatin1Char('!');
        const QString modeText = controlCellText(wb, s, kPreviousPeriodModeRow);
        if (!parsePreviousPeriodMode(modeText))
            out << prefix + QStringLiteral("%1 上期数据模式应以 0 到 4 开头，现为%2")
                                .arg(cellName(kPreviousPeriodModeRow, 1), modeText.isEmpty() ? QStringLiteral("空") : quoted(modeText));
        QStringList problems;
        parseColumnMap(controlCellText(wb, s, kColumnMapRow), &problems);
        for (const QString& p : problems)
            out << prefix + cellName(kColumnMapRow, 1) + QLatin1Char(' ') + p;
        for (const QString& p : readInputRanges(wb, s).problems)
            out << prefix + p;
    }
    if (wb.sheetCount() == 0)
        return out;

    const QString prefix = wb.sheet(1).name() + QLatin1Char('!');
    for (int headerRow : {kForcedRulesRow, kAdvisoryRulesRow}) {
        const RuleBlock block = readRuleBlock(wb, headerRow);
        for (const QString& p : block.problems)
            out << prefix + p;
        for (const RuleRow& row : block.rows) {
            for (const RuleToken& t : row.tokens) {
                const QString where = prefix + cellName(row.row, t.column) + QLatin1Char(' ');
                if (t.kind == RuleTokenKind::Operand) {
                    const RuleOperand& o = t.operand;
                    if (!t.wellFormed)
                        out << where + QStringLiteral("运算数%1应为“0:报表名:年代码:季代码:行:列”，行和列为整数").arg(quoted(t.text));
                    if (!o.reportName.isEmpty() && findSheetByName(wb, o.reportName) == 0)
                        out << where + QStringLiteral("运算数引用的报表%1不是本工作簿的工作表").arg(quoted(o.reportName));
                    if (t.wellFormed && !QStringList({"0", "1", "2", "3", "4", "5"}).contains(o.seasonCode))
                        out << where + QStringLiteral("季代码%1应为 0 到 5").arg(quoted(o.seasonCode));
                } else if (t.kind == RuleTokenKind::Operator) {
                    if (!isKnownOperatorCode(t.operatorCode))
                        out << where + QStringLiteral("运算符代码%1应为 1 到 7").arg(quoted(t.operatorCode));
                }
            }
        }
    }
    return out;
}

} // namespace orlimet

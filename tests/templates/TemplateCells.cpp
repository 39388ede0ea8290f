#include "TemplateCells.h"

#include "workbook/Sheet.h"

namespace orlimet::templatetest {

const std::vector<DeliveredTemplate>& deliveredTemplates()
{
    static const std::vector<DeliveredTemplate> all = {
        {"report2007_1.xlsx", "2007", "1"}, {"report2007_2.xlsx", "2007", "2"},
        {"report2007_3.xlsx", "2007", "3"}, {"report2005_1.xlsx", "2005", "1"},
        {"report2005_2.xlsx", "2005", "2"}, {"report2005_3.xlsx", "2005", "3"},
        {"report2019_1.xlsx", "2019", "1"}, {"report2019_2.xlsx", "2019", "2"},
        {"report2019_3.xlsx", "2019", "3"}, {"report2013_1.xlsx", "2013", "1"},
        {"report2013_2.xlsx", "2013", "2"}, {"report2013_3.xlsx", "2013", "3"},
    };
    return all;
}

std::vector<DeliveredTemplate> templatesAndCalcCopies()
{
    // Made with: soffice --headless --convert-to xlsx report2007_1.xlsx (and report2005_3.xlsx).
    std::vector<DeliveredTemplate> all = deliveredTemplates();
    all.push_back({"report2007_1_saved_by_calc.xlsx", "2007", "1", true});
    all.push_back({"report2005_3_saved_by_calc.xlsx", "2005", "3", true});
    return all;
}

QString templatePath(const DeliveredTemplate& t)
{
    return (t.savedByCalc ? QStringLiteral(ORLIMET_TEMPLATE_FIXTURES "/") : QStringLiteral(ORLIMET_TEMPLATE_DIR "/"))
        + t.file;
}

QString storedText(const Workbook& wb, int sheet, int row, int col)
{
    const Cell* c = wb.sheet(sheet).cell(row, col);
    if (!c)
        return {};
    QString text;
    switch (c->value.type()) {
    case Value::Type::Number: text = numberToText(c->value.asNumber()); break;
    case Value::Type::Text: text = c->value.asText(); break;
    case Value::Type::Boolean: text = c->value.asBoolean() ? "TRUE" : "FALSE"; break;
    case Value::Type::Error: text = errorValueText(c->value.asError()); break;
    case Value::Type::Empty: break;
    }
    return text.remove(QLatin1Char(' '));
}

bool hasFormula(const Workbook& wb, int sheet, int row, int col)
{
    const Cell* c = wb.sheet(sheet).cell(row, col);
    return c && c->hasFormula();
}

bool parseRect(const QString& text, CellRange* out)
{
    const QStringList parts = QString(text).remove(QLatin1Char(' ')).split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    int n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = parts[i].toInt(&ok);
        if (!ok || n[i] < 1)
            return false;
    }
    *out = CellRange{n[0], n[1], n[2], n[3]};
    return out->bottom >= out->top && out->right >= out->left;
}

std::vector<CellRange> inputRanges(const Workbook& wb, int sheet)
{
    std::vector<CellRange> ranges;
    CellRange dir;
    if (!parseRect(storedText(wb, sheet, 5100, 1), &dir))
        return ranges;
    for (int r = dir.top; r <= dir.bottom; ++r)
        for (int c = dir.left; c <= dir.right; ++c) {
            CellRange range;
            if (parseRect(storedText(wb, sheet, r, c), &range))
                ranges.push_back(range);
        }
    return ranges;
}

bool inAnyRange(const std::vector<CellRange>& ranges, int row, int col)
{
    for (const auto& r : ranges)
        if (r.contains(row, col))
            return true;
    return false;
}

std::vector<RuleRow> ruleRows(const Workbook& wb, int headerRow, QStringList* problems)
{
    std::vector<RuleRow> rules;
    const QStringList header = storedText(wb, 1, headerRow, 1).split(QLatin1Char(','));
    if (header.size() != 4)
        return rules;
    const int r1 = header[0].toInt(), r2 = header[2].toInt(), c2 = header[3].toInt();
    for (int r = r1; r <= r2; ++r) {
        RuleRow rule;
        rule.row = r;
        for (int c = 1; c <= c2; ++c) {
            const QString token = storedText(wb, 1, r, c);
            if (token.isEmpty())
                continue;
            rule.tokens << token;
            const QStringList f = token.split(QLatin1Char(':'));
            if (f[0] == "0" && f.size() == 6) {
                bool rowOk = false, colOk = false;
                rule.operands.push_back(Operand{f[1], f[2], f[3], f[4].toInt(&rowOk), f[5].toInt(&colOk)});
                if (!rowOk || !colOk)
                    *problems << QString("row %1: operand %2 has no whole row and column").arg(r).arg(token);
            } else if (f[0] == "1" && f.size() == 2) {
                rule.operatorCodes << f[1];
            } else {
                *problems << QString("row %1: malformed token %2").arg(r).arg(token);
            }
        }
        rules.push_back(rule);
    }
    return rules;
}

std::vector<std::pair<int, int>> columnMap(const Workbook& wb, int sheet)
{
    std::vector<std::pair<int, int>> pairs;
    const QString map = storedText(wb, sheet, 5051, 1);
    if (map.isEmpty())
        return pairs;
    for (const QString& pair : map.split(QLatin1Char(','))) {
        const QStringList p = pair.split(QLatin1Char('-'));
        pairs.emplace_back(p.value(0).toInt(), p.value(1).toInt());
    }
    return pairs;
}

StoredPeriod storePeriod(const Workbook& wb)
{
    StoredPeriod period;
    for (int s = 1; s <= wb.sheetCount(); ++s) {
        StoredSheet& cells = period[wb.sheet(s).name()];
        for (const CellRange& r : inputRanges(wb, s))
            for (int row = r.top; row <= r.bottom; ++row)
                for (int col = r.left; col <= r.right; ++col)
                    cells[{row, col}] = storedText(wb, s, row, col);
    }
    return period;
}

} // namespace orlimet::templatetest

#include "AnalysisWorkbook.h"

#include "AnalysisText.h"
#include "workbook/Workbook.h"

#include <cmath>

namespace orlimet::analysis {

QString rangeLabel(const AnalysisTable& t)
{
    if (t.periods.empty())
        return QString();
    return periodLabel(t.periods.front()) + QStringLiteral("至") + periodLabel(t.periods.back());
}

void fillAnalysisWorkbook(const TaxpayerAnalysis& a, Workbook& wb)
{
    wb.clear();
    const int sh = wb.addSheet(AnalysisTexts::sheetName());
    Sheet& sheet = wb.sheet(sh);
    StyleTable& styles = wb.styles();
    Style bold;
    bold.font.bold = true;
    Style title = bold;
    title.font.size = 14;
    Style amount;
    amount.numberFormat = QStringLiteral("#,##0.00");
    Style percent;
    percent.numberFormat = QStringLiteral("0.00%");
    Style ratio;
    ratio.numberFormat = QStringLiteral("0.00");
    Style missing;
    missing.hAlign = HAlign::Right;
    auto flagged = [](Style s) {
        s.filled = true;
        s.fillColor = 0xFFFFC7CE;
        return s;
    };
    auto put = [&](int row, int col, const Value& v, const Style& s) {
        wb.setValue(sh, row, col, v);
        sheet.cellAt(row, col).style = styles.intern(s);
    };

    put(1, 1, Value::text(QStringLiteral("财务分析")), title);
    put(2, 1, Value::text(QStringLiteral("纳税人：%1 %2").arg(a.code, a.name).trimmed()), Style());
    put(3, 1, Value::text(QStringLiteral("期间：") + rangeLabel(a.table)), Style());
    const int head = 5;
    put(head, 1, Value::text(QStringLiteral("项目")), bold);
    for (size_t c = 0; c < a.table.periods.size(); ++c)
        put(head, static_cast<int>(c) + 2, Value::text(periodLabel(a.table.periods[c])), bold);
    int row = head + 1;
    for (const AnalysisRow& r : a.table.rows) {
        put(row, 1, Value::text(r.name), r.heading ? bold : Style());
        for (size_t c = 0; !r.heading && c < r.cells.size(); ++c) {
            const AnalysisCell& cell = r.cells[c];
            const int col = static_cast<int>(c) + 2;
            if (!cell.value || !std::isfinite(*cell.value)) {
                put(row, col, Value::text(AnalysisTexts::noValue()), cell.flag.isEmpty() ? missing : flagged(missing));
                continue;
            }
            const Style& base = r.unit == Unit::Amount ? amount : r.unit == Unit::Percent ? percent : ratio;
            const double v = r.unit == Unit::Percent ? *cell.value / 100 : *cell.value;
            put(row, col, Value::number(v), cell.flag.isEmpty() ? base : flagged(base));
        }
        ++row;
    }
    ++row;
    if (!a.table.flags.empty()) {
        put(row++, 1, Value::text(QStringLiteral("提示")), bold);
        for (const AnalysisFlag& f : a.table.flags)
            put(row++, 1, Value::text(f.text), Style());
        ++row;
    }
    put(row, 1, Value::text(QStringLiteral("指标")), bold);
    put(row, 2, Value::text(QStringLiteral("计算公式")), bold);
    put(row++, 3, Value::text(QStringLiteral("说明")), bold);
    bool indicators = false;
    for (const AnalysisRow& r : a.table.rows) {
        indicators = indicators || (r.heading && r.name == QStringLiteral("分析指标"));
        if (!indicators || r.heading)
            continue;
        put(row, 1, Value::text(r.name), Style());
        put(row, 2, Value::text(r.formula), Style());
        put(row++, 3, Value::text(r.explanation), Style());
    }
    sheet.columnWidths[1] = 30;
    for (size_t c = 0; c < a.table.periods.size(); ++c)
        sheet.columnWidths[static_cast<int>(c) + 2] = 16;
}

XlsWriteResult writeAnalysisXls(const TaxpayerAnalysis& a, const QString& path)
{
    Workbook wb;
    fillAnalysisWorkbook(a, wb);
    return writeXlsWorkbook(wb, path);
}

} // namespace orlimet::analysis

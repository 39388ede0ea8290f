#include "BatchReport.h"

#include "workbook/Workbook.h"
#include "workbook/xls/XlsWriter.h"

#include <QFileInfo>

namespace orlimet {

namespace {

QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool verified(const BatchTaxpayer& t)
{
    return t.outcome == BatchOutcome::Passed || t.outcome == BatchOutcome::Failed;
}

// A line of the command line carries no tab or line break inside a field.
QString oneLine(QString text)
{
    for (const char* c : {"\r\n", "\n", "\r", "\t"})
        text.replace(QLatin1String(c), QLatin1String(" "));
    return text;
}

} // namespace

QStringList batchColumns()
{
    return {QStringLiteral("纳税人编码"), QStringLiteral("纳税人名称"), QStringLiteral("行业"),
            QStringLiteral("版本"),       QStringLiteral("本期报表"),   QStringLiteral("校验结果"),
            QStringLiteral("提示性信息"), QStringLiteral("非数值"),     QStringLiteral("说明")};
}

QString batchNote(const BatchTaxpayer& t)
{
    if (t.outcome == BatchOutcome::CannotVerify)
        return t.reason;
    if (!t.exportError.isEmpty())
        return t.exportError;
    return t.archivePath;
}

QStringList batchCells(const BatchTaxpayer& t)
{
    const bool counted = verified(t);
    return {t.code,
            t.name,
            industryName(t.industry),
            t.versionLabel,
            t.stored ? QStringLiteral("已保存") : QStringLiteral("未保存"),
            t.outcome == BatchOutcome::NotStored ? QString() : outcomeText(t.outcome),
            counted ? QString::number(t.advisoryCount) : QString(),
            counted ? QString::number(t.rejectedCount) : QString(),
            batchNote(t)};
}

QString batchSummary(const BatchCounts& c, bool exporting)
{
    QString text = QStringLiteral("合计 %1 户：通过 %2，未通过 %3，无法校验 %4，未保存 %5")
                       .arg(c.taxpayers)
                       .arg(c.passed)
                       .arg(c.failed)
                       .arg(c.cannotVerify)
                       .arg(c.notStored);
    if (c.pending > 0)
        text += QStringLiteral("，未校验 %1").arg(c.pending);
    if (exporting)
        text += QStringLiteral("；导出 %1 个压缩文件").arg(c.archives);
    return text;
}

namespace {

QStringList lineFields(const BatchTaxpayer& t)
{
    const bool counted = verified(t);
    return {t.code, outcomeText(t.outcome), counted ? QString::number(t.advisoryCount) : QStringLiteral("-"),
            counted ? QString::number(t.rejectedCount) : QStringLiteral("-"), batchNote(t)};
}

} // namespace

QString batchLine(const BatchTaxpayer& t)
{
    QStringList fields = lineFields(t);
    for (QString& f : fields)
        f = oneLine(f);
    return fields.join(QLatin1Char('\t'));
}

QString batchCsvHeader()
{
    return QStringLiteral("纳税人编码,校验结果,提示性信息,非数值,说明");
}

QString batchCsvLine(const BatchTaxpayer& t)
{
    QStringList fields = lineFields(t);
    for (QString& f : fields)
        f = csvField(f);
    return fields.join(QLatin1Char(','));
}

bool writeBatchListXls(const BatchRun& run, const QString& periodText, const QString& path, QString* error)
{
    Workbook wb;
    const int sheet = wb.addSheet(QStringLiteral("批量校验"));
    Style bold;
    bold.font.bold = true;
    const int boldStyle = wb.styles().intern(bold);
    wb.setValue(sheet, 1, 1, Value::text(QStringLiteral("所属期：") + periodText));
    wb.sheet(sheet).cellAt(1, 1).style = boldStyle;
    const QStringList columns = batchColumns();
    for (int c = 0; c < columns.size(); ++c) {
        wb.setValue(sheet, 2, c + 1, Value::text(columns[c]));
        wb.sheet(sheet).cellAt(2, c + 1).style = boldStyle;
    }
    int row = 3;
    for (const BatchTaxpayer& t : run.taxpayers()) {
        const QStringList cells = batchCells(t);
        for (int c = 0; c < cells.size(); ++c) {
            if (cells[c].isEmpty())
                continue;
            // Counts as numbers, so the list sums and sorts in a spreadsheet; codes stay text.
            const bool count = c == ColAdvisory || c == ColRejected;
            wb.setValue(sheet, row, c + 1, count ? Value::number(cells[c].toDouble()) : Value::text(cells[c]));
        }
        ++row;
    }
    const double widths[] = {20, 28, 12, 10, 10, 10, 10, 8, 60};
    for (int c = 0; c < int(std::size(widths)); ++c)
        wb.sheet(sheet).columnWidths[c + 1] = widths[c];
    const XlsWriteResult r = writeXlsWorkbook(wb, path);
    if (!r.ok) {
        *error = r.error.isEmpty() ? QStringLiteral("无法写入文件“%1”").arg(QFileInfo(path).filePath()) : r.error;
        return false;
    }
    return true;
}

} // namespace orlimet

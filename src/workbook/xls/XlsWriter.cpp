#include "XlsWriter.h"

#include "BiffBuffer.h"
#include "XlsContainer.h"
#include "XlsSheetNames.h"
#include "XlsSheetWriter.h"
#include "XlsStrings.h"
#include "XlsStyleSheet.h"
#include "../Workbook.h"
#include "common/WholeFile.h"

#include <QDir>

namespace orlimet {

namespace {

using namespace xls;

// Which sheets go into the file, and how.
struct Plan {
    std::vector<int> sheets; // workbook sheet numbers, from 1
    bool formulas = true;
    bool protection = true;
    int activeTab = 0;       // index into sheets
};

void globalsHead(RecordStream& out, int activeTab)
{
    Bytes bof;
    bof.u16(0x0600); bof.u16(0x0005); bof.u16(0x0DBB); bof.u16(0x07CC); bof.u32(0); bof.u32(0x06);
    out.record(rec::Bof, bof);
    Bytes codepage;
    codepage.u16(1200); // UTF-16
    out.record(rec::Codepage, codepage);
    Bytes window;
    window.u16(0); window.u16(0); window.u16(0x4000); window.u16(0x2000);
    window.u16(0x0038);            // horizontal and vertical scroll bars, sheet tabs
    window.u16(quint32(activeTab));
    window.u16(0);                 // first visible tab
    window.u16(1);                 // selected tabs
    window.u16(0x0258);            // tab bar width ratio
    out.record(rec::Window1, window);
    Bytes dateMode;
    dateMode.u16(0);               // 1900 date system
    out.record(rec::DateMode, dateMode);
    Bytes precision;
    precision.u16(1);              // full precision, not "as displayed"
    out.record(rec::Precision, precision);
}

XlsWriteResult fail(const QString& path, const QString& reason)
{
    XlsWriteResult r;
    r.error = QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
    return r;
}

// The file's bytes in *file; path only names the file in messages.
XlsWriteResult build(const Workbook& wb, const Plan& plan, const QString& path, QByteArray* file)
{
    XlsWriteResult result;
    const StyleSheet styles(wb.styles());
    SharedStrings strings;

    std::vector<QString> names;
    for (int n : plan.sheets)
        names.push_back(wb.sheet(n).name());
    names = sanitizeSheetNames(names);

    // References name sheets by their tab name in the model; in the file they point at
    // the sheet's position, which the EXTERNSHEET table maps one to one.
    const SheetLookup lookup = [&](const QString& name) {
        int n = wb.findSheet(name);
        if (n == 0)
            for (int i = 1; i <= wb.sheetCount(); ++i)
                if (wb.sheet(i).name().compare(name, Qt::CaseInsensitive) == 0) {
                    n = i;
                    break;
                }
        for (size_t i = 0; i < plan.sheets.size(); ++i)
            if (plan.sheets[i] == n)
                return int(i);
        return -1;
    };

    std::vector<QByteArray> bodies;
    bool crossSheet = false;
    for (size_t i = 0; i < plan.sheets.size(); ++i) {
        SheetWriteOptions options;
        options.formulas = plan.formulas;
        options.protection = plan.protection;
        options.selected = int(i) == plan.activeTab;
        SheetWriteResult s = writeSheet(wb.sheet(plan.sheets[i]), styles, strings, lookup, options);
        if (!s.error.isEmpty())
            return fail(path, s.error);
        crossSheet = crossSheet || s.crossSheet;
        for (auto& [key, reason] : s.lostFormulas)
            result.lostFormulas.push_back({plan.sheets[i], key, std::move(reason)});
        bodies.push_back(std::move(s.records));
    }

    RecordStream out;
    globalsHead(out, plan.activeTab);
    styles.write(out);
    std::vector<int> sheetOffsetAt;
    for (const QString& name : names) {
        Bytes b;
        b.u32(0);     // position of the sheet's BOF, patched below
        b.u8(0);      // visible
        b.u8(0);      // worksheet
        b.shortUnicodeString(name);
        sheetOffsetAt.push_back(out.pos() + 4);
        out.record(rec::BoundSheet, b);
    }
    if (crossSheet) {
        Bytes supbook; // this workbook itself
        supbook.u16(quint32(names.size()));
        supbook.u16(0x0401);
        out.record(rec::SupBook, supbook);
        Bytes extern_;
        extern_.u16(quint32(names.size()));
        for (size_t i = 0; i < names.size(); ++i) {
            extern_.u16(0);
            extern_.u16(quint32(i));
            extern_.u16(quint32(i));
        }
        out.record(rec::ExternSheet, extern_);
    }
    strings.write(out);
    out.record(rec::Eof, QByteArray());
    for (size_t i = 0; i < bodies.size(); ++i) {
        out.patchU32(sheetOffsetAt[i], quint32(out.pos()));
        out.append(bodies[i]);
    }

    QString containerError;
    if (!wrapInCompoundFile(out.data(), file, &containerError))
        return fail(path, containerError);
    result.ok = true;
    return result;
}

XlsWriteResult write(const Workbook& wb, const Plan& plan, const QString& path)
{
    QByteArray file;
    XlsWriteResult result = build(wb, plan, path, &file);
    QString error;
    if (result.ok && !writeWholeFile(path, file, &error))
        return fail(path, error);
    return result;
}

Plan wholeWorkbookPlan(const Workbook& wb)
{
    Plan plan;
    for (int n = 1; n <= wb.sheetCount(); ++n)
        plan.sheets.push_back(n);
    plan.activeTab = wb.isValidSheet(wb.activeSheet()) ? wb.activeSheet() - 1 : 0;
    return plan;
}

Plan valuesOnlyPlan(int sheet)
{
    Plan plan;
    plan.sheets.push_back(sheet);
    plan.formulas = false;
    plan.protection = false;
    return plan;
}

} // namespace

XlsWriteResult writeXlsWorkbook(const Workbook& wb, const QString& path)
{
    if (wb.sheetCount() == 0)
        return fail(path, QStringLiteral("工作簿中没有工作表"));
    return write(wb, wholeWorkbookPlan(wb), path);
}

XlsWriteResult writeXlsSheetValuesOnly(const Workbook& wb, int sheet, const QString& path)
{
    if (!wb.isValidSheet(sheet))
        return fail(path, QStringLiteral("工作簿中没有第 %1 个工作表").arg(sheet));
    return write(wb, valuesOnlyPlan(sheet), path);
}

XlsWriteResult xlsSheetValuesOnlyBytes(const Workbook& wb, int sheet, const QString& name, QByteArray* file)
{
    if (!wb.isValidSheet(sheet))
        return fail(name, QStringLiteral("工作簿中没有第 %1 个工作表").arg(sheet));
    return build(wb, valuesOnlyPlan(sheet), name, file);
}

} // namespace orlimet

#pragma once
// The "打印" and "导出PDF" commands of the report entry window: the current sheet or the
// whole report set, laid out as its template designs it, through the print dialog or
// into a PDF file. Each sheet starts on a new page in its template's orientation, under
// a header naming the taxpayer and the period, with its pages numbered.
#include "print/PrintTexts.h"
#include "print/PrintHeader.h"

#include <QString>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;

class QPrinter;

namespace orlimet {

class ReportEntryContext;
class Settings;
class UiServices;
class Workbook;

class ReportPrinter {
public:
    static QStringList scopeItems() { return {QStringLiteral("当前报表"), QStringLiteral("全部报表")}; }

    // settings, when given, remembers the folder last written to across runs.
    ReportPrinter(UiServices& ui, ReportEntryContext& entry, Settings* settings = nullptr);

    // 打印: the choice of sheets, the print dialog, the pages. True when they were printed.
    bool print();
    // 打印预览: the choice of sheets, then the pages as they will print, with printing
    // from there. True when printed from the preview.
    bool preview();
    // 导出PDF: the choice of sheets, the file name, the file. The written path, or empty.
    QString exportPdf();

    // Paints the sheets onto a printer or PDF writer that has not begun. Empty text when
    // done, otherwise what went wrong.
    static QString paintReport(QPagedPaintDevice& device, const Workbook& wb, const std::vector<int>& sheets,
                               const PrintHeader& header);
    // An A4 PDF of the sheets at path, which is replaced only once the new file is complete.
    // Empty text when written, otherwise the reason (the file is then left as it was).
    static QString writePdf(const Workbook& wb, const std::vector<int>& sheets, const PrintHeader& header,
                            const QString& path);
    // The face every printed text uses: a CJK font, so the PDF embeds one that shows Chinese.
    static QString fontFamily();
    // CODE_YEAR_PERIOD.pdf, characters no file name may hold replaced by "_".
    static QString suggestedPdfName(const QString& code, const QString& year, const QString& period);

private:
    // The sheets the user chose to output; false when cancelled or there is nothing.
    bool chooseSheets(const QString& caption, std::vector<int>* sheets);
    PrintHeader header() const;
    // The document name, A4 and the margins of both the print and its preview.
    void setUpPages(QPrinter& printer) const;
    // The folder a chooser starts in: the last one used, else documents, else home.
    QString startFolder() const;
    void rememberFolder(const QString& filePath) const;

    UiServices& ui_;
    Settings* settings_ = nullptr;
    ReportEntryContext& entry_;
};

} // namespace orlimet

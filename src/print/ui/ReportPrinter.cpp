#include "ReportPrinter.h"

#include "SheetPainter.h"

#include "common/FileNameChars.h"
#include "common/UiServices.h"
#include "common/WholeFile.h"
#include "data/Settings.h"
#include "entry/ReportEntryContext.h"
#include "print/PrintLayout.h"
#include "workbook/SheetMetrics.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QBuffer>
#include <QStandardPaths>
#include "print/PrintTexts.h"

namespace orlimet {

namespace {

// Margins on every side, and the strips of the running header and the page number.
const QMarginsF kMarginsMm(10, 10, 10, 10);
constexpr double kHeaderPoints = 24;
constexpr double kFooterPoints = 20;
constexpr int kHeaderFontPoints = 9;
constexpr int kPdfResolution = 1200;

// The folder of the last PDF written, suggested for the next one.
QString& lastPdfFolder()
{
    static QString folder;
    return folder;
}

PrintPaper paperOf(const QPagedPaintDevice& device)
{
    QPageLayout layout = device.pageLayout();
    PrintPaper paper;
    layout.setOrientation(QPageLayout::Portrait);
    const QRectF portrait = layout.paintRect(QPageLayout::Point);
    layout.setOrientation(QPageLayout::Landscape);
    const QRectF landscape = layout.paintRect(QPageLayout::Point);
    paper.portraitWidth = portrait.width();
    paper.portraitHeight = portrait.height();
    paper.landscapeWidth = landscape.width();
    paper.landscapeHeight = landscape.height();
    paper.headerHeight = kHeaderPoints;
    paper.footerHeight = kFooterPoints;
    return paper;
}

void paintHeader(QPainter& p, const QSizeF& area, const PrintHeader& header, int page, int pages)
{
    QFont font(ReportPrinter::fontFamily());
    font.setPixelSize(kHeaderFontPoints); // the painter counts in points here
    font.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(font);
    p.setPen(Qt::black);
    const QRectF top(0, 0, area.width(), kHeaderPoints - 6);
    const QString period = header.periodText();
    p.drawText(top, Qt::AlignRight | Qt::AlignBottom, period);
    // A long name gives way to the period rather than running into it.
    const QFontMetricsF fm(p.font(), p.device());
    PrintHeader shortened = header;
    shortened.taxpayerName.clear();
    const double room = area.width() - fm.horizontalAdvance(period) - 2 * kHeaderFontPoints
        - fm.horizontalAdvance(shortened.taxpayerText());
    shortened.taxpayerName = fm.elidedText(header.taxpayerName, Qt::ElideRight, std::max(0.0, room));
    p.drawText(top, Qt::AlignLeft | Qt::AlignBottom, shortened.taxpayerText());
    const QRectF bottom(0, area.height() - kFooterPoints, area.width(), kFooterPoints);
    p.drawText(bottom, Qt::AlignHCenter | Qt::AlignBottom, PrintHeader::pageText(page, pages));
}

// Why a file could not be written, in the user's words where the cause is plain.
QString writeProblem(const QString& path, const QString& systemError)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    const QString folderName = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (!folder.exists())
        return QStringLiteral("文件夹“%1”不存在").arg(folderName);
    if (!folder.isDir())
        return QStringLiteral("“%1”不是文件夹").arg(folderName);
    if (file.isDir())
        return QStringLiteral("已有同名的文件夹");
    if (!folder.isWritable())
        return QStringLiteral("没有写入文件夹“%1”的权限").arg(folderName);
    return systemError;
}

} // namespace

ReportPrinter::ReportPrinter(UiServices& ui, ReportEntryContext& entry, Settings* settings)
    : ui_(ui), settings_(settings), entry_(entry)
{
}

QString ReportPrinter::startFolder() const
{
    QString folder = settings_ ? settings_->lastFolder() : QString();
    if (folder.isEmpty())
        folder = lastPdfFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return folder;
}

void ReportPrinter::rememberFolder(const QString& filePath) const
{
    const QString folder = QFileInfo(filePath).absolutePath();
    lastPdfFolder() = folder;
    if (settings_)
        settings_->setLastFolder(folder);
}

QString ReportPrinter::fontFamily()
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        const QString preferred = QStringLiteral("WenQuanYi Micro Hei");
        if (families.contains(preferred))
            return preferred;
        for (const QString& f : families)
            if (QFontDatabase::writingSystems(f).contains(QFontDatabase::SimplifiedChinese)
                && QFontDatabase::isSmoothlyScalable(f))
                return f;
        return QFont().family();
    }();
    return family;
}

QString ReportPrinter::suggestedPdfName(const QString& code, const QString& year, const QString& period)
{
    QString name = code + QLatin1Char('_') + year + QLatin1Char('_') + period;
    for (QChar& c : name)
        if (isForbiddenInFileName(c))
            c = QLatin1Char('_');
    return name.trimmed() + QStringLiteral(".pdf");
}

QString ReportPrinter::paintReport(QPagedPaintDevice& device, const Workbook& wb, const std::vector<int>& sheets,
                                   const PrintHeader& header)
{
    std::vector<SheetPrintLayout> layouts;
    const PrintPaper paper = paperOf(device);
    for (int sheet : sheets)
        if (wb.isValidSheet(sheet))
            layouts.push_back(layoutSheetForPrint(wb, sheet, paper));
    if (layouts.empty())
        return PrintTexts::nothingToPrint();

    const QString family = fontFamily();
    const QPageRanges ranges = device.pageRanges();
    QPainter p;
    bool begun = false;
    int jobPage = 0;
    for (const SheetPrintLayout& layout : layouts) {
        const SheetPainter sheetPainter(wb, layout, family);
        for (int page = 0; page < layout.pageCount(); ++page) {
            ++jobPage;
            if (!ranges.isEmpty() && !ranges.contains(jobPage))
                continue;
            // A new page layout takes effect with the page that follows.
            device.setPageOrientation(layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            if (!begun) {
                if (!p.begin(&device))
                    return QStringLiteral("无法开始输出（打印机或文件不可用）");
                begun = true;
            } else if (!device.newPage()) {
                p.end();
                return QStringLiteral("无法开始新的一页");
            }
            const double dotsPerPoint = device.logicalDpiX() / 72.0;
            const QRectF area = device.pageLayout().paintRect(QPageLayout::Point);
            p.resetTransform();
            p.scale(dotsPerPoint, dotsPerPoint);
            paintHeader(p, area.size(), header, page + 1, layout.pageCount());
            const double bodyWidth = layout.contentWidthPixels() * kPointsPerPixel * layout.scale;
            p.save();
            p.translate(std::max(0.0, (area.width() - bodyWidth) / 2), kHeaderPoints);
            p.scale(kPointsPerPixel * layout.scale, kPointsPerPixel * layout.scale);
            sheetPainter.paintPage(p, page);
            p.restore();
        }
    }
    if (!begun)
        return QStringLiteral("所选页码范围内没有可打印的页");
    if (!p.end())
        return QStringLiteral("输出未能完成");
    return QString();
}

QString ReportPrinter::writePdf(const Workbook& wb, const std::vector<int>& sheets, const PrintHeader& header,
                                const QString& path)
{
    if (QFileInfo(path).isDir())
        return writeProblem(path, QString());
    // Made in memory, then written whole: beside the target, synced, renamed.
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QString error;
    {
        QPdfWriter writer(&file);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("Orlimet"));
        writer.setTitle(QStringLiteral("%1 %2").arg(header.taxpayerName, header.periodText()));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMarginsMm,
                                         QPageLayout::Millimeter));
        error = paintReport(writer, wb, sheets, header);
    }
    if (!error.isEmpty())
        return error;
    QString why;
    if (!writeWholeFile(path, file.data(), &why))
        return writeProblem(path, why);
    return QString();
}

PrintHeader ReportPrinter::header() const
{
    return {entry_.taxpayerName(), entry_.taxpayerCode(), entry_.yearText(), entry_.periodText()};
}

bool ReportPrinter::chooseSheets(const QString& caption, std::vector<int>* sheets)
{
    Workbook& wb = entry_.workbook();
    if (wb.sheetCount() == 0) {
        ui_.information(PrintTexts::nothingToPrint(), caption);
        return false;
    }
    const int choice = ui_.chooseItem(caption, PrintTexts::scopeLabel(), scopeItems());
    if (choice < 0)
        return false;
    sheets->clear();
    if (choice == 0) {
        sheets->push_back(wb.isValidSheet(wb.activeSheet()) ? wb.activeSheet() : 1);
    } else {
        for (int s = 1; s <= wb.sheetCount(); ++s)
            sheets->push_back(s);
    }
    return true;
}

void ReportPrinter::setUpPages(QPrinter& printer) const
{
    printer.setDocName(QFileInfo(suggestedPdfName(entry_.taxpayerCode(), entry_.yearText(), entry_.periodText()))
                           .completeBaseName());
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(kMarginsMm, QPageLayout::Millimeter);
}

bool ReportPrinter::print()
{
    std::vector<int> sheets;
    if (!chooseSheets(PrintTexts::print(), &sheets))
        return false;
    QPrinter printer(QPrinter::HighResolution);
    setUpPages(printer);
    {
        // The print dialog names its "print to file" file in the working folder: the
        // folder last used, for the time of the dialog.
        const QString before = QDir::currentPath();
        QDir::setCurrent(startFolder());
        const bool accepted = ui_.setUpPrinter(printer, PrintTexts::print());
        QDir::setCurrent(before);
        if (!accepted)
            return false;
    }
    if (!printer.outputFileName().isEmpty())
        rememberFolder(printer.outputFileName());
    const QString error = paintReport(printer, entry_.workbook(), sheets, header());
    if (!error.isEmpty()) {
        ui_.critical(QStringLiteral("打印失败：%1").arg(error), PrintTexts::print());
        return false;
    }
    return true;
}

bool ReportPrinter::preview()
{
    std::vector<int> sheets;
    if (!chooseSheets(PrintTexts::preview(), &sheets))
        return false;
    QPrinter printer(QPrinter::HighResolution);
    setUpPages(printer);
    QString error;
    const PrintHeader pageHeader = header();
    const bool printed = ui_.previewPrint(printer, PrintTexts::preview(), [&](QPrinter& target) {
        error = paintReport(target, entry_.workbook(), sheets, pageHeader);
    });
    if (!error.isEmpty()) {
        ui_.critical(QStringLiteral("打印失败：%1").arg(error), PrintTexts::preview());
        return false;
    }
    return printed;
}

QString ReportPrinter::exportPdf()
{
    std::vector<int> sheets;
    if (!chooseSheets(PrintTexts::pdf(), &sheets))
        return QString();
    const QString folder = startFolder();
    const QString suggested =
        QDir(folder).filePath(suggestedPdfName(entry_.taxpayerCode(), entry_.yearText(), entry_.periodText()));
    QString path = ui_.saveFile(PrintTexts::pdf(), QDir::toNativeSeparators(suggested), PrintTexts::pdfFilter());
    if (path.isEmpty())
        return QString();
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    const QString error = writePdf(entry_.workbook(), sheets, header(), path);
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!error.isEmpty()) {
        ui_.critical(QStringLiteral("无法导出PDF文件“%1”：%2").arg(shown, error), PrintTexts::pdf());
        return QString();
    }
    rememberFolder(path);
    ui_.information(QStringLiteral("PDF文件已导出：%1").arg(shown), PrintTexts::pdf());
    return path;
}

} // namespace orlimet

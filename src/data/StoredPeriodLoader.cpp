#include "StoredPeriodLoader.h"

#include "Session.h"
#include "StoredReports.h"

#include "workbook/CellTransfer.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookCopy.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QFileInfo>

namespace orlimet {

TemplateCache::TemplateCache() = default;
TemplateCache::~TemplateCache() = default;

bool TemplateCache::load(const QString& path, Workbook& workbook, QString* error)
{
    auto it = read_.find(path);
    if (it == read_.end()) {
        Entry e;
        e.workbook = std::make_unique<Workbook>();
        if (!readXlsx(path, *e.workbook, &e.error)) {
            e.workbook.reset();
            if (e.error.isEmpty())
                e.error = QStringLiteral("无法读取");
        }
        it = read_.emplace(path, std::move(e)).first;
    }
    if (!it->second.workbook) {
        *error = it->second.error;
        return false;
    }
    copyWorkbookContent(*it->second.workbook, workbook);
    return true;
}

void putStoredSheets(StoredReports& reports, const QString& taxpayerCode, const ReportPeriod& period,
                     Workbook& workbook)
{
    for (const StoredHeader& h : reports.headersOfPeriod(taxpayerCode, period)) {
        const int sheet = findSheetByName(workbook, h.sheetName);
        if (sheet == 0)
            continue;
        writeCellsToSheet(workbook, sheet, reports.cells(h.id));
    }
}

void loadStoredPeriod(Session& session, const QString& taxpayerCode, const QString& year,
                      const QString& seasonCode, Workbook& workbook, TemplateCache* templates)
{
    StoredReports reports(session);
    if (!reports.userExists(session.currentUser))
        throw StoredPeriodError(QStringLiteral("没有用户“%1”").arg(session.currentUser));
    const std::optional<StoredTaxpayer> taxpayer = reports.taxpayer(taxpayerCode);
    if (!taxpayer)
        throw StoredPeriodError(
            QStringLiteral("用户“%1”没有纳税人“%2”").arg(session.currentUser, taxpayerCode));
    const ReportPeriod period{year, seasonCode};
    const QString versionId = reports.savedVersionOf(taxpayerCode, period);
    if (versionId.isEmpty())
        throw StoredPeriodError(QStringLiteral("纳税人“%1”没有保存 %2 年第 %3 季的报表")
                                    .arg(taxpayerCode, year, seasonCode));
    const QString file = reports.templateFileOf(versionId, taxpayer->industry);
    const QString path = session.programFile(file);
    if (file.isEmpty() || !QFileInfo::exists(path))
        throw StoredPeriodError(
            QStringLiteral("找不到此期报表版本的模板%1").arg(file.isEmpty() ? QString() : "“" + path + "”"));
    QString error;
    if (templates ? !templates->load(path, workbook, &error) : !readXlsx(path, workbook, &error))
        throw StoredPeriodError(QStringLiteral("模板“%1”无法读取：%2").arg(path, error));
    putStoredSheets(reports, taxpayerCode, period, workbook);
}

} // namespace orlimet

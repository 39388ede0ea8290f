#include "StoredPeriodVerification.h"

#include "ValidationStore.h"

#include "data/ReportPeriod.h"
#include "data/Lookups.h"
#include "data/Session.h"
#include "entry/ReportStore.h"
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

void loadStoredPeriod(Session& session, const QString& taxpayerCode, const QString& year,
                      const QString& seasonCode, Workbook& workbook, TemplateCache* templates)
{
    ValidationStore store(session);
    if (!store.userExists(session.currentUser))
        throw VerificationError(QStringLiteral("没有用户“%1”").arg(session.currentUser));
    QString industry;
    if (!store.taxpayerIndustry(taxpayerCode, &industry))
        throw VerificationError(
            QStringLiteral("用户“%1”没有纳税人“%2”").arg(session.currentUser, taxpayerCode));
    session.currentIndustryCode = industry;
    const QString versionId = savedVersionOfPeriod(session, taxpayerCode, year, seasonCode);
    if (versionId.isEmpty())
        throw VerificationError(QStringLiteral("纳税人“%1”没有保存 %2 年第 %3 季的报表")
                                    .arg(taxpayerCode, year, seasonCode));
    const QString file = store.templateFileOf(versionId, industry);
    const QString path = session.programFile(file);
    if (file.isEmpty() || !QFileInfo::exists(path))
        throw VerificationError(QStringLiteral("找不到此期报表版本的模板%1").arg(file.isEmpty() ? QString() : "“" + path + "”"));
    QString error;
    if (templates ? !templates->load(path, workbook, &error) : !readXlsx(path, workbook, &error))
        throw VerificationError(QStringLiteral("模板“%1”无法读取：%2").arg(path, error));
    ReportStore reports(session);
    for (const ReportStore::Header& h : reports.headersOfPeriod(taxpayerCode, ReportPeriod{year, seasonCode}))
        writeListToNamedSheet(workbook, h.sheetName, loadCellValueList(session, h.id));
}

StoredPeriodVerification verifyPeriodFigures(Session& session, const QString& taxpayerCode, const QString& year,
                                             const QString& seasonCode, const Workbook& workbook,
                                             VerificationPasses passes)
{
    StoredPeriodVerification out;
    ValidateModel model(session);
    model.nonNumericFound = [&out](const NonNumericValue& v) { out.rejected.push_back(v); };
    script::PlainText forcedBox, advisoryBox;
    script::ScriptEngine forcedEngine, advisoryEngine;
    forcedEngine.AddObject(QStringLiteral("textWrongMes"), &forcedBox);
    advisoryEngine.AddObject(QStringLiteral("textWrongMes"), &advisoryBox);
    out.passed = model.runForcedRules(year, seasonCode, taxpayerCode, forcedBox, forcedEngine, workbook);
    out.forcedText = forcedBox.text();
    if (passes == VerificationPasses::ForcedAndAdvisory) {
        model.nonNumericFound = nullptr; // the advisory pass finds the same values again
        model.runAdvisoryRules(year, seasonCode, taxpayerCode, advisoryBox, advisoryEngine, workbook);
        out.advisoryText = advisoryBox.text();
    }
    return out;
}

StoredPeriodVerification verifyStoredPeriod(Session& session, const QString& taxpayerCode, const QString& year,
                                            const QString& seasonCode, TemplateCache* templates)
{
    Workbook workbook;
    loadStoredPeriod(session, taxpayerCode, year, seasonCode, workbook, templates);
    return verifyPeriodFigures(session, taxpayerCode, year, seasonCode, workbook);
}

} // namespace orlimet

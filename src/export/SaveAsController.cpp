#include "SaveAsController.h"

#include "common/CodeFileName.h"

#include "ChoiceTexts.h"
#include "ExportNames.h"
#include "OpenPath.h"

#include "common/UiServices.h"
#include "data/Session.h"
#include "entry/BasicInfoDropDowns.h"
#include "entry/ReportEntryContext.h"
#include "workbook/Workbook.h"
#include "workbook/xls/XlsWriter.h"
#include "export/ExportTexts.h"

namespace orlimet {

SaveAsController::SaveAsController(Session& session, UiServices& ui, ReportEntryContext& entry)
    : session_(session), ui_(ui), entry_(entry)
{
}

void SaveAsController::chooseFolder()
{
    folder_ = browseForFolder(ui_, QStringLiteral("打开一个目录"), &session_.settings());
}

QString SaveAsController::save()
{
    if (folder_.isEmpty()) {
        ui_.message(ExportTexts::noFolder());
        return QString();
    }
    const QString name = saveAsFileName(entry_.taxpayerCode(), entry_.yearText(), entry_.periodText());
    Workbook& wb = entry_.workbook();
    wb.setActiveSheet(1);
    const BasicInfoDropDowns dropDowns = basicInfoDropDowns(wb);
    if (wb.dropDownSelection(dropDowns.status) == -1 || wb.dropDownSelection(dropDowns.collector) == -1) {
        ui_.message(ExportTexts::dropDownsMissing());
        return QString();
    }
    QString problem = codeFileNameProblem(entry_.taxpayerCode());
    if (problem.isEmpty())
        problem = fileNameProblem(name);
    if (!problem.isEmpty()) {
        ui_.critical(QStringLiteral("无法另存：%1").arg(problem));
        return QString();
    }
    const QString path = joinFolder(folder_, name);
    // Read by people: the drop-downs' cells say what was chosen, not its position.
    Workbook readable;
    copyWithChoiceTexts(wb, readable);
    // The writer replaces an older file only once the new one is complete.
    const XlsWriteResult r = writeXlsWorkbook(readable, path);
    if (!r.ok) {
        ui_.critical(r.error);
        return QString();
    }
    ui_.message(ExportTexts::savedAs());
    if (closeWindow)
        closeWindow();
    return path;
}

} // namespace orlimet

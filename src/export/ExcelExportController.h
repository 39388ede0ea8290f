#pragma once
// Everything the export window Form_Excel does, without widgets: the folder, and the
// export of the period the report entry window shows into the delivery archive, with
// its checks in order: folder, saved period, unsaved edits, forced rules.
#include <QString>

#include <functional>

namespace orlimet {

class ReportEntryContext;
class Session;
class UiServices;

class ExcelExportController {
public:
    static QString caption() { return QStringLiteral("导出Excle"); }
    static QString noFolderText() { return QStringLiteral("请选择导出路径！"); }
    static QString notSavedText() { return QStringLiteral("请保存后在导出"); }
    static QString unsavedEditsText() { return QStringLiteral("报表有未保存的修改，请先保存后再导出"); }
    static QString forcedFailedText() { return QStringLiteral("该表格数据验证没通过"); }
    static QString successText() { return QStringLiteral("导出成功！"); }

    ExcelExportController(Session& session, UiServices& ui, ReportEntryContext& entry);

    // Closes the window (after a failed forced pass and after success).
    std::function<void()> closeWindow;

    const QString& folder() const { return folder_; }
    void setFolder(const QString& folder) { folder_ = folder; }
    // Cmd_Choose: the picked folder replaces the box, a cancel empties it.
    void chooseFolder();
    // Cmd_Export. The archive's path when one was written, otherwise empty.
    QString exportArchive();

private:
    QString doExport();

    Session& session_;
    UiServices& ui_;
    ReportEntryContext& entry_;
    QString folder_;
};

} // namespace orlimet

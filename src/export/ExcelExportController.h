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

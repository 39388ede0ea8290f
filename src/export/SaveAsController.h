#pragma once
// Everything the save-as window save_as_form does, without widgets: the folder, the
// drop-down check and the whole workbook written as CODE_YEAR_MONTHRANGE.xls.
#include <QString>

#include <functional>

namespace orlimet {

class ReportEntryContext;
class Session;
class UiServices;

class SaveAsController {
public:

    SaveAsController(Session& session, UiServices& ui, ReportEntryContext& entry);

    std::function<void()> closeWindow; // after success

    const QString& folder() const { return folder_; }
    void setFolder(const QString& folder) { folder_ = folder; }
    void chooseFolder();
    // Cmd_Export ("保存"). The written file's path, or empty.
    QString save();

private:
    Session& session_;
    UiServices& ui_;
    ReportEntryContext& entry_;
    QString folder_;
};

} // namespace orlimet

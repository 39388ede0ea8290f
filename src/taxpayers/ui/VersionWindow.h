#pragma once
// The report version setting window version_choose_form: industry and version of the
// taxpayer shown in the report entry window; saving restarts the report entry window.
#include "common/ui/FormWindow.h"

#include <functional>

class QComboBox;
class QLabel;

namespace orlimet {

class Session;
class UiServices;

class VersionWindow : public FormWindow {
public:
    VersionWindow(Session& session, UiServices& ui, QWidget* parent = nullptr);

    // Fills the industry list, chooses "工业企业" and lists its versions.
    void load();
    // The opener copies the report entry window's taxpayer code and name here.
    void setTaxpayer(const QString& code, const QString& name);
    // Handlers of Cmd_Version_Save and Combo_hy.
    void save();
    void industryChosen();
    void loadVersionCombox();

    // Closes and shows the report entry window again after a save.
    std::function<void()> restartReportEntry;
    // Asked before a new version is stored, since the report entry window reloads
    // afterwards; false keeps everything as it is.
    std::function<bool()> mayRestartReportEntry;

private:
    void closeWindow();

    Session& session_;
    UiServices& ui_;
    QLabel* code_;
    QLabel* name_;
    QComboBox* industry_;
    QString industryCode_ = QStringLiteral("1");
    QComboBox* version_;
};

} // namespace orlimet

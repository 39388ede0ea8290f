#pragma once
// The history management window Del_history_form: search the current user's stored
// periods by taxpayer code and/or period, check rows, delete the checked periods.
#include "history/HistoryLogic.h"

#include "common/ui/FormWindow.h"

#include <vector>

class QComboBox;
class QTreeWidget;

namespace orlimet {

class Session;
class UiServices;

class HistoryManagementWindow : public FormWindow {
    Q_OBJECT
public:
    HistoryManagementWindow(Session& session, UiServices& ui, QWidget* parent = nullptr);

    // Window load: the list's columns, LoadNsrbm_Combox and LoadDate_Combox.
    void load();
    // Handlers of c_x, Command1, Command2 and del.
    void search();
    void checkAll(bool checked);
    void deleteChecked();

private:
    void showFound(const PeriodFilter& filter);

    Session& session_;
    UiServices& ui_;
    QTreeWidget* list_;
    QComboBox* code_;
    QComboBox* year_;
    QComboBox* season_;
    std::vector<StoredPeriod> rows_;
    std::optional<PeriodFilter> lastFilter_; // of the search the list shows
};

} // namespace orlimet

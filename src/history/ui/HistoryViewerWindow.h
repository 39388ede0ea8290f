#pragma once
// The history viewer historyBaobiao_form: the stored periods of the taxpayer in hand,
// the details of the chosen one, and "查看", which opens it in the report entry window.
#include "history/HistoryLogic.h"

#include "common/ui/FormWindow.h"

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;

namespace orlimet {

class ReportEntryContext;
class Session;
class UiServices;

class HistoryViewerWindow : public FormWindow {
    Q_OBJECT
public:
    HistoryViewerWindow(Session& session, UiServices& ui, QWidget* parent = nullptr);

    // The opener copies the report entry window's taxpayer here.
    void setTaxpayer(const QString& code, const QString& name);
    void clearDates();
    // loadHistoryDates: the stored periods of the taxpayer.
    void loadHistoryDates(const QString& code);
    // Click of date_list: the details of the current item.
    void showDetails();
    // "查看" or a double-click. True when the period was shown (the viewer closes).
    bool view();

    // The report entry window, loaded when it was closed; nullptr when there is none.
    std::function<ReportEntryContext*()> entryWindow;
    // After a period was shown there (the opener brings the entry window forward).
    std::function<void()> periodShown;

private:
    std::optional<PeriodItem> currentItem() const;

    Session& session_;
    UiServices& ui_;
    QLabel* code_;
    QLabel* name_;
    QListWidget* dates_;
    QLabel* version_;
    QLabel* time_;
    QLabel* sheets_;
    std::vector<PeriodItem> items_;
};

} // namespace orlimet

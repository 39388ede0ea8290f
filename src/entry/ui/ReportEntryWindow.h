#pragma once
// The report entry window main_form: taxpayer and period boxes, the version label,
// the command buttons and the grid F1Book1. Every command runs in ReportEntryController.
#include "entry/ReportEntryContext.h"
#include "entry/ReportEntryController.h"
#include "entry/ui/ReportEntryOpeners.h"

#include <QKeySequence>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QPushButton;

namespace orlimet {

class F1Book;
class Session;
class UiServices;

class ReportEntryWindow : public QWidget, public ReportEntryContext {
    Q_OBJECT
public:
    // The buttons without an opener say that their command is not provided.
    ReportEntryWindow(Session& session, UiServices& ui, ReportEntryOpeners openers = {},
                      QWidget* parent = nullptr);
    ~ReportEntryWindow() override;

    // The window a button opened that is still open (shown or hidden), or nullptr.
    QWidget* openedWindow(const QString& buttonObjectName) const;

    // Runs the window's loading: years and periods, taxpayers, the first one's report set.
    void load();
    ReportEntryController& controller() { return controller_; }
    // The menu item of a command button (by the button's object name), or nullptr.
    QAction* commandAction(const QString& buttonObjectName) const;
    // Where the selection sum goes (the main window's second status panel).
    std::function<void(const QString&)> statusText;
    // Where "未保存" shows while the grid holds unsaved edits (empty text otherwise).
    std::function<void(const QString&)> unsavedText;

    // ReportEntryContext
    QString taxpayerCode() const override;
    QString taxpayerName() const override;
    QString yearText() const override;
    void setYearText(const QString& year) override;
    QString periodText() const override;
    void setPeriodText(const QString& period) override;
    QString versionLabel() const override;
    void setVersionLabel(const QString& label) override;
    F1Book& grid() override { return *grid_; }
    Workbook& workbook() override { return controller_.workbook(); }
    bool hasUnsavedEdits() const override { return controller_.hasUnsavedEdits(); }
    bool confirmLeavingEdits() override { return controller_.confirmLeavingEdits(); }
    bool loadTemplateForVersion(const QString& label) override;
    void restoreStoredPeriod(const QString& code, const ReportPeriod& period) override;
    void restoreDropDowns() override;
    bool showStoredPeriod(const QString& code, const ReportPeriod& period) override;
    bool selectTaxpayer(const QString& code) override;
    QWidget* widget() override { return this; }
    void choosePeriod() override { controller_.choosePeriod(); }
    int applyImport(const ImportPlan& plan) override { return controller_.applyImport(plan); }
    void showStatusText(const QString& text) override;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void pushFields();
    void finishGridSheets();
    void onKeyDown(int& keyCode, int shift);
    void openWindow(const QString& buttonObjectName, const ReportEntryOpeners::Opener& opener);
    void runCommand(const ReportEntryOpeners::Command& command);
    void keepMaximized();
    QMenuBar* buildMenu(const std::vector<std::pair<QPushButton*, QKeySequence>>& commands);
    // The status panel after the selection or the selected cells changed.
    void showSelectionSum();
    void selectionMoved();
    void cellsChanged(int top, int left, int bottom, int right);
    // Paste from the button, Ctrl+V or the context menu: the keys that follow (Ctrl+Z)
    // go to the grid again, not to the button that was pressed.
    void pasteIntoGrid();

    UiServices& ui_;
    const ReportEntryOpeners openers_;
    F1Book* grid_;
    ReportEntryController controller_;
    QComboBox* taxpayerBox_ = nullptr;
    QLabel* taxpayerName_ = nullptr;
    QComboBox* yearBox_ = nullptr;
    QComboBox* periodBox_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    std::map<QString, QPointer<QWidget>> openWindows_;
    bool sumShown_ = false; // the status panel shows the selection sum
    bool numberWarned_ = false; // the status panel says the cell wants a number ...
    QPoint warnedCell_;         // ... this one (column, row) of the active sheet
};

} // namespace orlimet

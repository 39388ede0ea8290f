#pragma once
// The window 批量校验与导出 (Form_Batch): a period, every taxpayer of the user with the
// result of its stored period, 全部校验, 导出通过的, 导出清单, a progress bar with 取消,
// and the messages below the list as the verification window shows them. Every
// command runs in BatchController; a run goes one taxpayer per turn of the event loop.
#include "batch/BatchController.h"

#include "common/ui/FormWindow.h"

#include <QPointer>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace orlimet {

class ReportEntryContext;
class Session;
class UiServices;

class BatchWindow : public FormWindow {
    Q_OBJECT
public:
    BatchWindow(Session& session, UiServices& ui, QWidget* parent = nullptr);
    ~BatchWindow() override;

    // The period shown first (the report entry window's), then the list.
    void setPeriod(const QString& year, const QString& monthRange);
    BatchController& controller() { return controller_; }
    bool running() const { return controller_.running(); }

    // The report entry window, loaded when it was closed; nullptr when there is none.
    std::function<ReportEntryContext*()> entryWindow;
    // After a period was shown there (the opener brings the entry window forward).
    std::function<void()> periodShown;
    // After each taxpayer of a run (tests press 取消 here).
    std::function<void(int row)> taxpayerDone;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void relist();
    void fillRow(int row);
    void startRun(bool exporting);
    void runStep();
    void showRunState();
    void openRow(int row);

    BatchController controller_;
    QComboBox* year_ = nullptr;
    QComboBox* period_ = nullptr;
    QTableWidget* list_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* current_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* verify_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* exportList_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPlainTextEdit* forced_ = nullptr;
    QPlainTextEdit* advisory_ = nullptr;
    QTimer* timer_ = nullptr;
};

} // namespace orlimet

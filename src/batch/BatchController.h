#pragma once
// Everything the window 批量校验与导出 does, without widgets: the list of a period,
// a run over the stored taxpayers one step (one taxpayer) at a time so that the
// window stays responsive and 取消 stops between taxpayers, the list written as .xls,
// and opening a taxpayer's period in the report entry window.
#include "BatchRun.h"

#include <QString>

#include <memory>
#include <vector>

namespace orlimet {

class ReportEntryContext;
class Session;
class UiServices;

namespace BatchTexts {
inline QString windowTitle() { return QStringLiteral("批量校验与导出"); }
} // namespace BatchTexts

class BatchController {
public:
    enum class Mode { Idle, Verifying, Exporting };

    BatchController(Session& session, UiServices& ui);


    // Lists the user's taxpayers for the period ("2009", "1-12"); false (list empty)
    // when the year or the month range is not one, or the data file failed (reported).
    bool choosePeriod(const QString& year, const QString& monthRange);
    const BatchRun* run() const { return run_.get(); }
    QString periodText() const; // "2009年1-12月", empty before a period is chosen

    // 全部校验: starts a run over every stored period; false when there is none.
    bool startVerify();
    // 导出通过的: asks for the folder, then starts a run that verifies each stored
    // period and writes the archive of each one that passes; false when cancelled.
    bool startExport();
    // Does the next taxpayer of the run; false once the run has ended (every taxpayer
    // done, cancelled, stopped by a full disk or a data file failure).
    bool step();
    // The run stops before the next taxpayer; what was done stays.
    void cancel() { cancelled_ = true; }
    bool running() const { return mode_ != Mode::Idle; }
    Mode mode() const { return mode_; }
    size_t done() const { return next_; }
    size_t total() const { return queue_.size(); }
    // The taxpayer the next step works on, as "正在校验：CODE 名称".
    QString currentText() const;
    // After the run: what it did ("已取消", the summary).
    const QString& statusText() const { return status_; }
    // Row of the taxpayer the last step did; -1 before any.
    int lastRow() const { return lastRow_; }

    // The forced messages of every failing taxpayer, and the advisory messages of every
    // verified one, as the verification window's two boxes show them.
    QString forcedMessages() const;
    QString advisoryMessages() const;

    // 导出清单: the list as .xls in a file the user names.
    void exportList();
    // Double-click: that taxpayer's period in the report entry window, after asking
    // about unsaved edits there; false when the user stayed or it could not be shown.
    bool openInEntry(ReportEntryContext& entry, int row);

private:
    void start(Mode mode);
    void finish(const QString& status);

    Session& session_;
    UiServices& ui_;
    std::unique_ptr<BatchRun> run_;
    QString monthRange_;
    Mode mode_ = Mode::Idle;
    std::vector<size_t> queue_;
    size_t next_ = 0;
    bool cancelled_ = false;
    QString folder_;
    QString status_;
    int lastRow_ = -1;
};

} // namespace orlimet

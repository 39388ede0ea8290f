#include "BatchController.h"

#include "BatchReport.h"

#include "data/DataErrors.h"
#include "common/UiServices.h"
#include "data/Lookups.h"
#include "data/ReportPeriod.h"
#include "data/Session.h"
#include "entry/ReportEntryContext.h"
#include "export/OpenPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include "entry/EntryTexts.h"

namespace orlimet {

namespace {

const QStringList kMonthRanges{QStringLiteral("1-3"), QStringLiteral("1-6"), QStringLiteral("1-9"),
                               QStringLiteral("1-12")};

QString xlsFilter() { return QStringLiteral("Excel 工作簿 (*.xls)"); }

} // namespace

BatchController::BatchController(Session& session, UiServices& ui) : session_(session), ui_(ui) {}

bool BatchController::choosePeriod(const QString& year, const QString& monthRange)
{
    if (running())
        return false;
    run_.reset();
    status_.clear();
    lastRow_ = -1;
    static const QRegularExpression fourDigits(QRegularExpression::anchoredPattern(QStringLiteral("\\d{4}")));
    if (!fourDigits.match(year).hasMatch() || !kMonthRanges.contains(monthRange))
        return false;
    auto run = std::make_unique<BatchRun>(session_, year, monthRangeToSeason(monthRange));
    if (!runCommand(ui_.errorReport(), [&] { run->list(); }))
        return false;
    run_ = std::move(run);
    monthRange_ = monthRange;
    return true;
}

QString BatchController::periodText() const
{
    return run_ ? run_->year() + QStringLiteral("年") + monthRange_ + QStringLiteral("月") : QString();
}

void BatchController::start(Mode mode)
{
    queue_.clear();
    for (size_t i = 0; i < run_->taxpayers().size(); ++i)
        if (run_->taxpayers()[i].stored)
            queue_.push_back(i);
    next_ = 0;
    cancelled_ = false;
    status_.clear();
    mode_ = mode;
}

bool BatchController::startVerify()
{
    if (running() || !run_)
        return false;
    start(Mode::Verifying);
    if (queue_.empty()) {
        mode_ = Mode::Idle;
        ui_.message(QStringLiteral("%1没有已保存的报表。").arg(periodText()), BatchTexts::windowTitle());
        return false;
    }
    return true;
}

bool BatchController::startExport()
{
    if (running() || !run_)
        return false;
    const QString folder = browseForFolder(ui_, QStringLiteral("选择导出目录"), &session_.settings());
    if (folder.isEmpty())
        return false;
    folder_ = folder;
    return startVerify() && (mode_ = Mode::Exporting, true);
}

QString BatchController::currentText() const
{
    if (!running() || next_ >= queue_.size())
        return QString();
    const BatchTaxpayer& t = run_->taxpayers()[queue_[next_]];
    return (mode_ == Mode::Exporting ? QStringLiteral("正在导出：") : QStringLiteral("正在校验："))
        + t.code + QLatin1Char(' ') + t.name;
}

bool BatchController::step()
{
    if (!running())
        return false;
    if (cancelled_) {
        finish(QStringLiteral("已取消：完成 %1 / %2 户。").arg(next_).arg(queue_.size()));
        return false;
    }
    if (next_ >= queue_.size()) {
        finish(QString());
        return false;
    }
    const size_t i = queue_[next_];
    lastRow_ = int(i);
    bool stopped = false;
    const bool ok = runCommand(ui_.errorReport(), [&] {
        if (mode_ == Mode::Exporting)
            stopped = run_->exportTo(i, folder_) == BatchRun::ExportStep::Stopped;
        else
            run_->verify(i);
    });
    ++next_;
    if (!ok) {
        finish(QStringLiteral("数据文件出错，已停止：完成 %1 / %2 户。").arg(next_ - 1).arg(queue_.size()));
        return false;
    }
    if (stopped) {
        const QString message = run_->stopMessage();
        finish(message);
        ui_.critical(message, BatchTexts::windowTitle());
        return false;
    }
    if (next_ >= queue_.size()) {
        finish(QString());
        return false;
    }
    return true;
}

void BatchController::finish(const QString& status)
{
    const Mode was = mode_;
    mode_ = Mode::Idle;
    const QString summary = batchSummary(run_->counts(), was == Mode::Exporting);
    status_ = status.isEmpty() ? summary : status + QLatin1Char('\n') + summary;
    if (was == Mode::Exporting && status.isEmpty())
        ui_.information(QStringLiteral("导出完成，共 %1 个压缩文件，保存在“%2”。")
                            .arg(run_->counts().archives)
                            .arg(QDir::toNativeSeparators(folder_)),
                        BatchTexts::windowTitle());
}

namespace {

// A taxpayer's messages under a line naming it: the numeric check's message, for one,
// does not name the taxpayer it comes from.
QString headed(const BatchTaxpayer& t, const QString& text)
{
    QString out = QStringLiteral("—— %1 %2 ——\r\n").arg(t.code, t.name) + text;
    // The numeric check's message ends without a line break; the next heading must not join it.
    if (!out.endsWith(QLatin1Char('\n')))
        out += QStringLiteral("\r\n");
    return out;
}

} // namespace

QString BatchController::forcedMessages() const
{
    QString text;
    if (!run_)
        return text;
    for (const BatchTaxpayer& t : run_->taxpayers()) {
        if (t.outcome == BatchOutcome::Failed)
            text += headed(t, t.forcedText);
        else if (t.outcome == BatchOutcome::CannotVerify)
            text += headed(t, QLatin1Char(' ') + t.code + QStringLiteral(" 无法校验：") + t.reason + QStringLiteral("\r\n"));
    }
    return text;
}

QString BatchController::advisoryMessages() const
{
    QString text;
    if (run_)
        for (const BatchTaxpayer& t : run_->taxpayers())
            if ((t.outcome == BatchOutcome::Passed || t.outcome == BatchOutcome::Failed) && messageCount(t.advisoryText) > 0)
                text += headed(t, t.advisoryText);
    return text;
}

void BatchController::exportList()
{
    if (!run_ || running())
        return;
    QString folder = session_.settings().startFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString name = QStringLiteral("批量校验_%1_%2.xls").arg(run_->year(), run_->seasonCode());
    QString path = ui_.saveFile(QStringLiteral("导出清单"), QDir::toNativeSeparators(QDir(folder).filePath(name)), xlsFilter());
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        path += QStringLiteral(".xls");
    QString error;
    if (!writeBatchListXls(*run_, periodText(), path, &error)) {
        ui_.critical(error, BatchTexts::windowTitle());
        return;
    }
    session_.settings().setLastFolder(QFileInfo(path).absolutePath());
    ui_.information(QStringLiteral("清单已导出：%1").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
                    BatchTexts::windowTitle());
}

bool BatchController::openInEntry(ReportEntryContext& entry, int row)
{
    if (!run_ || running() || row < 0 || row >= int(run_->taxpayers().size()))
        return false;
    const BatchTaxpayer& t = run_->taxpayers()[size_t(row)];
    bool shown = false;
    runCommand(ui_.errorReport(), [&] {
        // The entry window must show this taxpayer, or a later save there would store
        // the period under another one. Choosing another taxpayer there asks about
        // unsaved edits itself; asking here first would ask twice.
        if (entry.taxpayerCode() != t.code) {
            if (!entry.selectTaxpayer(t.code)) {
                ui_.message(QStringLiteral("纳税人“%1”不在报表录入窗口的纳税人列表中。").arg(t.code), BatchTexts::windowTitle());
                return;
            }
            if (entry.taxpayerCode() != t.code)
                return; // the user stayed with the unsaved edits
        } else if (!entry.confirmLeavingEdits()) {
            return;
        }
        const ReportPeriod period{run_->year(), run_->seasonCode()};
        if (t.stored) {
            shown = entry.showStoredPeriod(t.code, period);
            return;
        }
        // Not stored: the blank template of the assigned version, for entering it.
        if (t.versionLabel.isEmpty() || !entry.loadTemplateForVersion(t.versionLabel)) {
            ui_.message(EntryTexts::noVersion(), BatchTexts::windowTitle());
            return;
        }
        entry.setVersionLabel(t.versionLabel);
        entry.setYearText(run_->year());
        entry.setPeriodText(monthRange_);
        shown = true;
    });
    return shown;
}

} // namespace orlimet

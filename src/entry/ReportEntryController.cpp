#include "ReportEntryController.h"

#include "BasicInfoDropDowns.h"
#include "GridSelection.h"
#include "PeriodInput.h"
#include "PreviousAcrossVersions.h"
#include "SaveChecks.h"

#include "common/UiServices.h"
#include "data/Lookups.h"
#include "data/StoredPeriodLoader.h"
#include "data/Session.h"
#include "import/ImportPlan.h"
#include "import/ImportTargets.h"
#include "workbook/CellTransfer.h"
#include "workbook/NumberFormat.h"
#include "workbook/TemplateControl.h"
#include "workbook/TemplateLimits.h"
#include "workbook/VirtualKeys.h"
#include "workbook/Workbook.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <optional>
#include <tuple>
#include "entry/EntryTexts.h"

namespace orlimet {

namespace {

constexpr int kFinishZoom = 70;
constexpr int kRecoveryDelayMs = 3000;

bool hasProductList(const QString& industry)
{
    return industry == QLatin1String("1") || industry == QLatin1String("2");
}

std::optional<int> wholeNumberText(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

QStringList entryYearItems(const QDate& today)
{
    QStringList years;
    const int last = std::max(2009, today.year() + 1);
    for (int y = 2009; y <= last; ++y)
        years << QString::number(y);
    return years;
}

EntryPeriodText periodJustEnded(const QDate& today)
{
    const int quarter = (today.month() - 1) / 3; // full quarters ended this year
    if (quarter == 0)
        return {QString::number(today.year() - 1), QStringLiteral("1-12")};
    return {QString::number(today.year()), QStringLiteral("1-") + QString::number(quarter * 3)};
}

QStringList entryPeriodItems()
{
    return {QStringLiteral("1-3"), QStringLiteral("1-6"), QStringLiteral("1-9"), QStringLiteral("1-12")};
}

bool applyEntryKeyRules(int& keyCode, int shift)
{
    if (keyCode == VirtualKey::Delete) {
        keyCode = VirtualKey::Backspace;
        return false;
    }
    return keyCode == VirtualKey::C && shift == kCtrlMask;
}

ReportEntryController::ReportEntryController(Session& session, UiServices& ui, Workbook& workbook)
    : readTemplate(readXlsx), session_(session), ui_(ui), workbook_(workbook), store_(session), stamps_(session),
      unsavedStore_(session)
{
    workbook_.addObserver(this);
    recoveryTimer_.setSingleShot(true);
    recoveryTimer_.setInterval(kRecoveryDelayMs);
    QObject::connect(&recoveryTimer_, &QTimer::timeout, &recoveryTimer_, [this] { writeRecoveryRecord(); });
}

ReportEntryController::~ReportEntryController()
{
    workbook_.removeObserver(this);
}

template <typename F> void ReportEntryController::guarded(F&& command)
{
    try {
        command();
    } catch (const DataError& e) {
        ui_.message(e.message());
    }
    notifyFields();
}

void ReportEntryController::setModified(bool modified)
{
    if (!modified)
        dropRecoveryRecord(); // saved, discarded, or undone back to what was shown
    if (modified_ == modified)
        return;
    modified_ = modified;
    if (unsavedEditsChanged)
        unsavedEditsChanged(modified_);
}

void ReportEntryController::edited()
{
    setModified(true);
    scheduleRecoveryRecord();
}

// ---- recovery of unsaved edits ----

void ReportEntryController::noteTyping()
{
    if (recoveryTimer_.isActive() || modified_)
        scheduleRecoveryRecord(); // starts the wait afresh
}

void ReportEntryController::scheduleRecoveryRecord()
{
    // Without an event loop (tools, benchmarks) nothing would ever fire.
    if (QCoreApplication::instance())
        recoveryTimer_.start();
}

void ReportEntryController::dropRecoveryRecord()
{
    recoveryTimer_.stop();
    if (!recordMayExist_)
        return;
    try {
        unsavedStore_.remove();
        recordMayExist_ = false;
    } catch (const DataError&) {
        // Kept for now; the next save or discard tries again.
    }
}

void ReportEntryController::writeRecoveryRecord()
{
    recoveryTimer_.stop();
    if (!modified_ || session_.currentUser.isEmpty() || shown_.taxpayerCode.isEmpty() || workbook_.sheetCount() == 0)
        return;
    UnsavedEdits e;
    e.taxpayerCode = shown_.taxpayerCode;
    e.yearText = shown_.yearText;
    e.periodText = shown_.periodText;
    e.versionLabel = fields_.versionLabel;
    e.recordTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (int i = 1; i <= workbook_.sheetCount(); ++i) {
        bool hasDirectory = false;
        const std::vector<CellEntry> cells = inputCellsOf(i, &hasDirectory);
        if (hasDirectory)
            e.sheets.emplace_back(workbook_.sheet(i).name(), formatCellValueList(cells));
    }
    const BasicInfoDropDowns dropDowns = basicInfoDropDowns(workbook_);
    e.product = workbook_.dropDownSelection(dropDowns.product);
    e.status = workbook_.dropDownSelection(dropDowns.status);
    e.collector = workbook_.dropDownSelection(dropDowns.collector);
    try {
        unsavedStore_.write(e);
        recordMayExist_ = true;
    } catch (const DataError&) {
        // A record is a safety net: a failure here must not interrupt the person typing.
    }
}

void ReportEntryController::offerRecovery()
{
    guarded([&] {
        const std::optional<UnsavedEdits> edits = unsavedStore_.read();
        if (!edits)
            return;
        const auto taxpayer = store_.taxpayer(edits->taxpayerCode);
        QString problem = edits->problem;
        if (problem.isEmpty() && !taxpayer)
            problem = EntryTexts::recordTaxpayerGone(edits->taxpayerCode);
        if (problem.isEmpty())
            problem = recordTemplateProblem(*edits, taxpayer->industry);
        if (!problem.isEmpty()) {
            // A record that would restore a blank or half sheet is no "可以恢复": say what
            // was found, and keep it until the person says to drop it.
            if (ui_.question(EntryTexts::unreadableRecord(edits->recordTime, problem), UiTexts::programTitle(),
                             UiServices::Buttons::YesNo, UiServices::Icon::Warning)
                == UiServices::Answer::Yes)
                unsavedStore_.removeRecord(edits->rowId);
            return;
        }
        const UiServices::Answer answer = ui_.question(recoveryQuestion(*edits, taxpayer->name),
                                                       UiTexts::programTitle(), UiServices::Buttons::YesNo,
                                                       UiServices::Icon::Question);
        if (answer != UiServices::Answer::Yes || !recover(*edits)) {
            unsavedStore_.removeRecord(edits->rowId);
            return;
        }
        // The record becomes this copy's own, kept until the figures are saved or discarded.
        unsavedStore_.removeRecord(edits->rowId);
        writeRecoveryRecord();
    });
}

QString ReportEntryController::recordTemplateProblem(const UnsavedEdits& e, const QString& industry)
{
    const QString file = store_.templateFileOf(versionIdOfLabel(session_, e.versionLabel), industry);
    Workbook scratch;
    QString error;
    if (file.isEmpty() || !readTemplate(session_.programFile(file), scratch, &error))
        return EntryTexts::recordVersionGone(e.versionLabel);
    for (const auto& [sheet, list] : e.sheets)
        if (findSheetByName(scratch, sheet) == 0)
            return EntryTexts::recordSheetGone(sheet);
    return QString();
}

bool ReportEntryController::recover(const UnsavedEdits& e)
{
    fields_.taxpayerCode = e.taxpayerCode;
    if (const auto t = store_.taxpayer(e.taxpayerCode)) {
        fields_.taxpayerName = t->name;
        industryCode_ = t->industry;
    }
    fields_.yearText = e.yearText;
    fields_.periodText = e.periodText;
    fields_.versionLabel = e.versionLabel;
    if (!loadTemplateForVersion(e.versionLabel)) {
        ui_.message(EntryTexts::storedVersionMissing());
        return false;
    }
    markShown();
    // The transfer walks the cursor over every cell it writes: each sheet keeps the
    // template's own (its top left), as after choosing a stored period.
    std::vector<std::pair<int, int>> cursors;
    for (int i = 1; i <= workbook_.sheetCount(); ++i)
        cursors.emplace_back(workbook_.sheet(i).currentRow, workbook_.sheet(i).currentColumn);
    {
        // Over the blank template, one step: undo shows what the figures went into.
        const EditHistory::Step step(workbook_.history(), EditHistory::Scope::WholeWorkbook);
        for (const auto& [sheet, list] : e.sheets)
            writeListToNamedSheet(workbook_, sheet, list);
        const BasicInfoDropDowns dropDowns = basicInfoDropDowns(workbook_);
        workbook_.setDropDownSelection(dropDowns.product, e.product);
        workbook_.setDropDownSelection(dropDowns.status, e.status);
        workbook_.setDropDownSelection(dropDowns.collector, e.collector);
    }
    for (int i = 1; i <= workbook_.sheetCount() && size_t(i) <= cursors.size(); ++i)
        std::tie(workbook_.sheet(i).currentRow, workbook_.sheet(i).currentColumn) = cursors[size_t(i - 1)];
    workbook_.setActiveSheet(1);
    workbook_.notifyReset(); // the grid shows each sheet from its top left again
    setModified(true);
    return true;
}

void ReportEntryController::editHistoryChanged()
{
    if (workbook_.history().isClean())
        setModified(false);
}

void ReportEntryController::markShown()
{
    shown_ = fields_;
    const ReportPeriod period = ReportPeriod::fromMonthRange(shown_.yearText, shown_.periodText);
    shownStamp_ = period.isComplete() && !shown_.taxpayerCode.isEmpty() ? stamps_.of(shown_.taxpayerCode, period)
                                                                         : PeriodStamp();
    workbook_.history().markClean();
    setModified(false);
}

bool ReportEntryController::confirmLeavingEdits()
{
    if (!modified_)
        return true;
    switch (ui_.question(EntryTexts::unsavedEditsQuestion(), UiTexts::programTitle(), UiServices::Buttons::SaveDiscardCancel,
                         UiServices::Icon::Question)) {
    case UiServices::Answer::Yes:
        save();
        return !modified_; // a save its checks refused keeps the user here
    case UiServices::Answer::No:
        dropRecoveryRecord();
        return true;
    default:
        return false;
    }
}

bool ReportEntryController::confirmLeavingShownPeriod()
{
    if (!modified_)
        return true;
    const EntryFields chosen = fields_;
    fields_.taxpayerCode = shown_.taxpayerCode;
    fields_.yearText = shown_.yearText;
    fields_.periodText = shown_.periodText;
    if (!confirmLeavingEdits())
        return false; // the boxes go back to what the grid shows
    fields_.taxpayerCode = chosen.taxpayerCode;
    fields_.yearText = chosen.yearText;
    fields_.periodText = chosen.periodText;
    return true;
}

void ReportEntryController::notifyFields()
{
    if (fieldsChanged)
        fieldsChanged();
}

// ---- opening and selection ----

void ReportEntryController::open()
{
    guarded([&] {
        fields_.taxpayerCodes.clear();
        fields_.taxpayerCode.clear();
        for (const QString& code : store_.taxpayerCodes())
            if (!code.trimmed().isEmpty())
                fields_.taxpayerCodes << code;
        if (!fields_.taxpayerCodes.isEmpty()) {
            fields_.taxpayerCode = fields_.taxpayerCodes.first();
            doChooseTaxpayer(fields_.taxpayerCode);
        }
        markShown();
    });
}

QStringList ReportEntryController::yearItems() const
{
    return entryYearItems(session_.today());
}

void ReportEntryController::chooseTaxpayer(const QString& code)
{
    guarded([&] {
        fields_.taxpayerCode = code;
        if (!confirmLeavingShownPeriod())
            return;
        doChooseTaxpayer(code);
        markShown();
    });
}

void ReportEntryController::doChooseTaxpayer(const QString& code)
{
    if (code.trimmed().isEmpty())
        return;
    if (const auto t = store_.taxpayer(code.trimmed())) {
        fields_.taxpayerName = t->name;
        industryCode_ = t->industry;
    }
    const int year = store_.latestYear(code);
    const int season = year == 0 ? 0 : store_.latestSeason(code, year);
    if (year == 0 || season == 0) {
        // Nothing stored yet: the period most likely to be filled now.
        const EntryPeriodText start = periodJustEnded(session_.today());
        fields_.yearText = start.year;
        fields_.periodText = start.period;
        loadVersion();
        loadBaobiao();
        return;
    }
    loadVersion();
    loadBaobiao();
    const ReportPeriod latest = ReportPeriod::of(year, season);
    const QString storedVersion = store_.savedVersionOf(code, latest);
    if (versionLabelOfId(session_, storedVersion) != fields_.versionLabel)
        return; // stored under another version: the blank template of the assigned one stays
    restoreStoredPeriod(code, latest);
    fields_.yearText = latest.year;
    fields_.periodText = seasonToMonthRange(session_, latest.season);
    workbook_.setActiveSheet(1);
    restoreDropDownsAllOrNothing();
}

void ReportEntryController::choosePeriod()
{
    guarded([&] {
        if (!confirmLeavingShownPeriod())
            return;
        doChoosePeriod();
        markShown();
    });
}

void ReportEntryController::doChoosePeriod()
{
    const QString code = fields_.taxpayerCode;
    const ReportPeriod period = ReportPeriod::fromMonthRange(fields_.yearText, fields_.periodText);
    if (!period.isComplete())
        return;
    const QString vid = store_.savedVersionOf(code, period);
    if (vid.isEmpty()) {
        loadBaobiao();
        return;
    }
    restoreStoredVersion(code, period, vid);
}

bool ReportEntryController::restoreStoredVersion(const QString& code, const ReportPeriod& period,
                                                 const QString& versionId)
{
    fields_.versionLabel = versionLabelOfId(session_, versionId);
    if (!loadTemplateForVersion(fields_.versionLabel)) {
        // Restoring into whatever the grid holds would mix two report sets.
        ui_.message(EntryTexts::storedVersionMissing());
        return false;
    }
    restoreStoredPeriod(code, period);
    restoreDropDownsCellByCell();
    return true;
}

bool ReportEntryController::showStoredPeriod(const QString& code, const ReportPeriod& period)
{
    bool shown = false;
    guarded([&] {
        const QString vid = store_.savedVersionOf(code, period);
        if (!restoreStoredVersion(code, period, vid))
            return;
        fields_.yearText = period.year;
        fields_.periodText = seasonToMonthRange(session_, period.season);
        shown = true;
        markShown();
    });
    return shown;
}

void ReportEntryController::loadVersion()
{
    const QString tid = store_.assignedTemplateId(fields_.taxpayerCode);
    if (tid.isEmpty()) {
        fields_.versionLabel.clear();
        return;
    }
    const auto t = store_.templateById(tid);
    if (!t)
        return;
    const QString label = versionLabelOfId(session_, t->versionId);
    if (!label.isEmpty())
        fields_.versionLabel = label;
}

// ---- template loading ----

bool ReportEntryController::loadTemplateFile(const QString& fileName)
{
    const QString path = session_.programFile(fileName);
    if (!QFileInfo::exists(path)) {
        ui_.message(EntryTexts::noTemplateFile());
        return false;
    }
    QString error;
    Workbook scratch;
    if (!readTemplate(path, scratch, &error)) {
        ui_.message(EntryTexts::noTemplateFile() + QLatin1Char('\n') + error);
        return false;
    }
    // Control cells past the sheet would make a save list billions of cells.
    const QStringList faults = templateFaults(scratch);
    if (!faults.isEmpty()) {
        ui_.message(EntryTexts::noTemplateFile() + QStringLiteral("\n模板的控制单元格有误：\n") + faults.mid(0, 5).join(QLatin1Char('\n')));
        return false;
    }
    workbook_.replaceContent(scratch);
    return true;
}

void ReportEntryController::createDropDowns()
{
    const int sheet = workbook_.activeSheet();
    if (!workbook_.isValidSheet(sheet))
        return;
    QStringList products;
    if (industryCode_ != QLatin1String("3"))
        products = productNames(session_, industryCode_);
    createBasicInfoDropDowns(workbook_, sheet, industryCode_ != QLatin1String("3") ? &products : nullptr);
}

void ReportEntryController::finishSheets()
{
    if (workbook_.isValidSheet(workbook_.activeSheet()))
        workbook_.sheet(workbook_.activeSheet()).zoomPercent = kFinishZoom;
    const int n = workbook_.sheetCount();
    for (int i = 1; i <= n; ++i) {
        workbook_.setActiveSheet(i);
        workbook_.sheet(i).zoomPercent = kFinishZoom;
    }
    workbook_.setActiveSheet(1);
    if (templateLoaded)
        templateLoaded();
}

void ReportEntryController::loadBaobiao()
{
    const QString tid = store_.assignedTemplateId(fields_.taxpayerCode);
    if (tid.isEmpty())
        return;
    const auto t = store_.templateById(tid);
    if (!t) {
        ui_.message(EntryTexts::noData());
        return;
    }
    const QString label = versionLabelOfId(session_, t->versionId);
    if (!label.isEmpty())
        fields_.versionLabel = label;
    loadTemplateFile(t->fileName);
    if (const auto tp = store_.taxpayer(fields_.taxpayerCode))
        industryCode_ = tp->industry;
    createDropDowns();
    finishSheets();
}

bool ReportEntryController::loadTemplateForVersion(const QString& label)
{
    const QString file = store_.templateFileOf(versionIdOfLabel(session_, label), industryCode_);
    if (file.isEmpty())
        return false;
    loadTemplateFile(file);
    createDropDowns();
    finishSheets();
    return true;
}

// ---- restoring ----

void ReportEntryController::restoreStoredPeriod(const QString& code, const ReportPeriod& period)
{
    // The transfer walks the cursor over every cell it writes; the user should find
    // each sheet as the template shows it, from A1 with its first input cell current.
    std::vector<std::pair<int, int>> cursors;
    for (int i = 1; i <= workbook_.sheetCount(); ++i)
        cursors.emplace_back(workbook_.sheet(i).currentRow, workbook_.sheet(i).currentColumn);
    const int active = workbook_.activeSheet();
    putStoredSheets(store_, code, period, workbook_);
    for (int i = 1; i <= workbook_.sheetCount(); ++i)
        std::tie(workbook_.sheet(i).currentRow, workbook_.sheet(i).currentColumn) = cursors[size_t(i - 1)];
    workbook_.setActiveSheet(active);
    workbook_.notifyReset();
}

void ReportEntryController::restoreDropDownsCellByCell()
{
    workbook_.setActiveSheet(1);
    if (!workbook_.isValidSheet(1))
        return;
    auto restore = [&](int row, int id) {
        if (const auto n = wholeNumberText(cellDisplayText(workbook_, 1, row, 3)))
            workbook_.setDropDownSelection(id, *n);
    };
    const BasicInfoDropDowns dropDowns = basicInfoDropDowns(workbook_);
    if (hasProductList(industryCode_))
        restore(3, dropDowns.product);
    restore(9, dropDowns.status);
    restore(10, dropDowns.collector);
}

void ReportEntryController::restoreDropDownsAllOrNothing()
{
    if (!workbook_.isValidSheet(1))
        return;
    const auto c3 = wholeNumberText(cellDisplayText(workbook_, 1, 3, 3));
    const auto c9 = wholeNumberText(cellDisplayText(workbook_, 1, 9, 3));
    const auto c10 = wholeNumberText(cellDisplayText(workbook_, 1, 10, 3));
    const bool withProduct = hasProductList(industryCode_);
    if (!c9 || !c10 || (withProduct && !c3))
        return;
    const BasicInfoDropDowns dropDowns = basicInfoDropDowns(workbook_);
    workbook_.setDropDownSelection(dropDowns.status, *c9);
    workbook_.setDropDownSelection(dropDowns.collector, *c10);
    if (withProduct)
        workbook_.setDropDownSelection(dropDowns.product, *c3);
}

// ---- saving ----

void ReportEntryController::save()
{
    guarded([&] { doSave(); });
}

QString ReportEntryController::saveMessageBeforeWriting(int* basicInfoRow)
{
    *basicInfoRow = 0;
    const QString common = optionValidate(fields_.taxpayerCode, fields_.versionLabel, fields_.yearText,
                                          fields_.periodText);
    const BasicInfoDropDowns dropDowns = basicInfoDropDowns(workbook_);
    // Before any template was loaded there are no drop-downs to check: say what is missing.
    if (!workbook_.dropDown(dropDowns.status) && !common.isEmpty())
        return common;
    BasicInfoInput in;
    in.industryCode = industryCode_;
    in.product = workbook_.dropDownSelection(dropDowns.product);
    in.status = workbook_.dropDownSelection(dropDowns.status);
    in.collector = workbook_.dropDownSelection(dropDowns.collector);
    in.columnCText = [&](int row) {
        return cellDisplayText(workbook_, 1, row, 3);
    };
    QString msg = basicInfoMessage(in, basicInfoRow);
    if (msg.isEmpty())
        msg = common;
    if (msg.isEmpty())
        msg = typedPeriodMessage(fields_.yearText, fields_.periodText);
    return msg;
}

void ReportEntryController::writeChoiceCells()
{
    if (!workbook_.isValidSheet(1))
        return;
    // The save's own copy of the drop-downs: not an edit to undo, nor the end of the history.
    const EditHistory::Untracked untracked(workbook_.history());
    auto put = [&](int row, int id) {
        workbook_.enter(1, row, 3, QString::number(workbook_.dropDownSelection(id)));
    };
    const BasicInfoDropDowns dropDowns = basicInfoDropDowns(workbook_);
    if (hasProductList(industryCode_))
        put(3, dropDowns.product);
    put(9, dropDowns.status);
    put(10, dropDowns.collector);
}

std::vector<CellEntry> ReportEntryController::inputCellsOf(int sheet, bool* hasDirectory)
{
    std::vector<CellEntry> cells;
    *hasDirectory = !controlCellText(workbook_, sheet, kInputDirectoryRow).isEmpty();
    if (!*hasDirectory)
        return cells;
    // Overlapping ranges store their common cells once per range, as the ranges say.
    for (const CellRange& r : readInputRanges(workbook_, sheet).ranges) {
        const std::vector<CellEntry> range =
            parseCellValueList(readRangeAsList(workbook_, sheet, r.top, r.left, r.bottom, r.right));
        cells.insert(cells.end(), range.begin(), range.end());
    }
    return cells;
}

void ReportEntryController::doSave(bool overwrite)
{
    saveWantsCell_ = false;
    const int shownSheet = workbook_.activeSheet();
    workbook_.setActiveSheet(1);
    int basicInfoRow = 0;
    const QString msg = saveMessageBeforeWriting(&basicInfoRow);
    if (!msg.isEmpty()) {
        ui_.message(msg);
        // Where to fill in: the cursor waits in that cell of the first sheet.
        if (basicInfoRow > 0 && workbook_.isValidSheet(1)) {
            workbook_.setCurrentCell(basicInfoRow, 3);
            saveWantsCell_ = true;
        }
        return;
    }
    writeChoiceCells();

    const QString code = fields_.taxpayerCode;
    const QString label = fields_.versionLabel;
    const ReportPeriod period = ReportPeriod::fromMonthRange(fields_.yearText, fields_.periodText);
    const QString vid = versionIdOfLabel(session_, label);

    if (store_.periodStored(code, period) && store_.headerIdOfVersion(code, period, vid, QString()).isEmpty()) {
        ui_.message(EntryTexts::versionChangeRefused());
        return;
    }

    // One form whatever the machine's locale, as the history lists show it.
    const QString createTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss"));
    QStringList notes;
    QString error;
    QString failure;
    // Another copy of the program may have saved this period since the grid showed it:
    // replacing the period from this grid would throw its figures away unasked.
    const bool checkStamp = !overwrite && code == shown_.taxpayerCode
        && period == ReportPeriod::fromMonthRange(shown_.yearText, shown_.periodText);
    std::optional<PeriodStamp> elsewhere;
    // One transaction: a failure anywhere leaves the stored period exactly as it was.
    const bool saved = session_.connection().transaction(
        [&] {
            try {
                const PeriodStamp now = stamps_.of(code, period);
                if (checkStamp && now != shownStamp_) {
                    elsewhere = now;
                    return false;
                }
                writeReportSet(code, vid, period, createTime, &notes);
                stamps_.bump(code, period);
                return true;
            } catch (const DataError& e) {
                failure = e.message();
                return false;
            }
        },
        &error);
    if (elsewhere) {
        periodChangedElsewhere(*elsewhere);
        return;
    }
    if (!saved) {
        ui_.message(EntryTexts::saveFailed() + (failure.isEmpty() ? error : failure));
        return;
    }
    markShown();
    // Saved: the person goes on where they were, not on the first sheet.
    if (workbook_.isValidSheet(shownSheet))
        workbook_.setActiveSheet(shownSheet);
    for (const QString& note : notes)
        ui_.message(note);
    ui_.message(EntryTexts::saved());
}

void ReportEntryController::writeReportSet(const QString& code, const QString& versionId,
                                           const ReportPeriod& period, const QString& createTime,
                                           QStringList* notes)
{
    const int n = workbook_.sheetCount();
    for (int i = 1; i <= n; ++i) {
        const QString name = workbook_.sheet(i).name();
        QString id = store_.headerIdOfVersion(code, period, versionId, name);
        if (id.isEmpty())
            id = store_.addHeader(code, name, versionId, period, createTime);
        if (id.toLongLong() <= 0)
            continue;
        bool hasDirectory = false;
        const std::vector<CellEntry> cells = inputCellsOf(i, &hasDirectory);
        if (!hasDirectory)
            *notes << EntryTexts::noInputRanges();
        store_.replaceCells(id, cells);
    }
}

void ReportEntryController::periodChangedElsewhere(const PeriodStamp& found)
{
    switch (ui_.question(EntryTexts::changedElsewhere(found.by, found.at), UiTexts::programTitle(),
                         UiServices::Buttons::YesNoCancel, UiServices::Icon::Warning)) {
    case UiServices::Answer::Yes: // the stored figures replace this grid's
        dropRecoveryRecord();
        doChoosePeriod();
        markShown();
        break;
    case UiServices::Answer::No:
        doSave(true);
        break;
    default:
        break;
    }
}

// ---- previous period ----

void ReportEntryController::loadPrevious()
{
    guarded([&] {
        // The template is reloaded underneath: one step, compared as a whole.
        const EditHistory::Step step(workbook_.history(), EditHistory::Scope::WholeWorkbook);
        doLoadPrevious();
    });
}

void ReportEntryController::doLoadPrevious()
{
    QString msg = optionValidate(fields_.taxpayerCode, fields_.versionLabel, fields_.yearText, fields_.periodText);
    if (msg.isEmpty())
        msg = typedPeriodMessage(fields_.yearText, fields_.periodText);
    if (!msg.isEmpty()) {
        ui_.message(msg);
        return;
    }
    loadBaobiao();
    const QString code = fields_.taxpayerCode;
    const ReportPeriod current = ReportPeriod::fromMonthRange(fields_.yearText, fields_.periodText);
    const int year = current.yearNumber();
    const int season = current.seasonNumber();
    const QString vid = versionIdOfLabel(session_, fields_.versionLabel);
    const int n = workbook_.sheetCount();
    QStringList lookedFor; // source periods, as the user reads them
    bool anyFound = false;
    PreviousAcrossVersions otherVersions(session_, store_, readTemplate, vid, industryCode_);
    for (int i = 1; i <= n; ++i) {
        const QString name = workbook_.sheet(i).name();
        const PreviousSource source =
            previousSourceFor(controlCellText(workbook_, i, kPreviousPeriodModeRow), year, season);
        if (source.kind == PreviousSource::Kind::RefuseCrossYear) {
            ui_.message(EntryTexts::crossYear());
            continue;
        }
        if (source.kind == PreviousSource::Kind::Skip)
            continue;
        const ReportPeriod from = ReportPeriod::of(source.year, source.season);
        const QString fromText =
            from.year + QStringLiteral("年") + seasonToMonthRange(session_, from.season) + QStringLiteral("月");
        if (!lookedFor.contains(fromText))
            lookedFor << fromText;
        QString id = store_.headerIdOfVersion(code, from, vid, name);
        if (id.isEmpty()) {
            // The year of a switch: last year's figures stand in another version's lines.
            const QString storedVersion = store_.savedVersionOf(code, from);
            if (storedVersion.isEmpty() || storedVersion == vid)
                continue;
            id = store_.headerIdOf(code, from, name);
            if (id.isEmpty())
                continue;
            if (otherVersions.placesByMeaning(name)) {
                anyFound = true;
                writeCellsToSheet(workbook_, i, otherVersions.carry(workbook_, i, storedVersion, fromText, id));
                continue;
            }
        }
        anyFound = true;
        const InitValues init =
            buildInitValues(source.copyMode, store_.cells(id),
                            parseColumnMap(controlCellText(workbook_, i, kColumnMapRow)), industryCode_);
        const BasicInfoDropDowns dropDowns = basicInfoDropDowns(workbook_);
        if (init.product)
            workbook_.setDropDownSelection(dropDowns.product, *init.product);
        if (init.status)
            workbook_.setDropDownSelection(dropDowns.status, *init.status);
        if (init.collector)
            workbook_.setDropDownSelection(dropDowns.collector, *init.collector);
        writeListToNamedSheet(workbook_, name, init.list);
    }
    // "加载完毕" after finding nothing at all would read as success.
    const QString acrossVersions = otherVersions.note();
    if (!anyFound && !lookedFor.isEmpty())
        ui_.message(EntryTexts::previousNothingStored(lookedFor.join(QStringLiteral("、"))));
    else if (acrossVersions.isEmpty())
        ui_.message(EntryTexts::previousLoaded());
    else
        ui_.message(EntryTexts::previousLoaded() + QStringLiteral("\n\n") + acrossVersions);
    if (workbook_.isValidSheet(workbook_.activeSheet()))
        workbook_.sheet(workbook_.activeSheet()).zoomPercent = kFinishZoom;
}

// ---- editing aids ----

void ReportEntryController::paste(const QString& selectionText)
{
    const int sheet = workbook_.activeSheet();
    if (!workbook_.isValidSheet(sheet))
        return;
    const EditHistory::Step step(workbook_.history());
    for (const CellWrite& w : planPaste(ui_.clipboardText(), selectionText))
        workbook_.enter(sheet, w.row, w.column, w.text);
}

int ReportEntryController::applyImport(const ImportPlan& plan)
{
    const EditHistory::Step step(workbook_.history()); // the whole import is one undo
    int written = 0;
    int firstWritten = 0;
    for (const SheetImportPlan& s : plan.sheets) {
        const int sheet = workbook_.findSheet(s.templateSheet);
        if (!workbook_.isValidSheet(sheet))
            continue;
        const int before = written;
        // Checked again here: the grid may hold another template than the plan was made on.
        const ImportTargets targets(workbook_, sheet);
        for (const MatchedLine& line : s.matched)
            for (const ImportCell& c : line.cells)
                if (targets.accepts(c.row, c.column)) {
                    workbook_.enter(sheet, c.row, c.column, numberToText(c.value));
                    ++written;
                }
        if (written > before && firstWritten == 0)
            firstWritten = sheet;
    }
    // What was imported is what the person looks at next.
    if (firstWritten > 0)
        workbook_.setActiveSheet(firstWritten);
    return written;
}

void ReportEntryController::clear()
{
    guarded([&] {
        const QString msg =
            optionValidate(fields_.taxpayerCode, fields_.versionLabel, fields_.yearText, fields_.periodText);
        if (!msg.isEmpty()) {
            ui_.message(msg);
            return;
        }
        {
            const EditHistory::Step step(workbook_.history(), EditHistory::Scope::WholeWorkbook);
            loadTemplateForVersion(fields_.versionLabel);
        }
        // 清空 gives up what was typed: no record of it stays behind.
        dropRecoveryRecord();
    });
}

QString ReportEntryController::selectionSum(const QString& selectionText) const
{
    const int sheet = workbook_.activeSheet();
    const double sum = workbook_.isValidSheet(sheet)
        ? orlimet::selectionSum(workbook_.sheet(sheet), parseSelectionText(selectionText))
        : 0;
    return selectionSumText(sum, QLocale().decimalPoint().at(0));
}

} // namespace orlimet

#pragma once
// Everything the report entry window does, without widgets: taxpayer and period
// selection, template loading with the basic-information drop-downs, restoring a stored
// period, saving, loading the previous period, paste, clear and the selection sum.
// The window keeps its boxes in step with fields() and calls the commands.
#include "data/PeriodStamps.h"
#include "data/StoredReports.h"
#include "UnsavedEditsStore.h"

#include "workbook/Workbook.h"

#include <QDate>
#include <QString>
#include <utility>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace orlimet {

class Session;
class UiServices;
struct ImportPlan;

// The window's boxes and labels, as texts.
struct EntryFields {
    QStringList taxpayerCodes; // items of Combo_Nsrbm
    QString taxpayerCode;      // Combo_Nsrbm text
    QString taxpayerName;      // Label_Nsrmc_Value
    QString yearText;          // CB_Year text
    QString periodText;        // CB_Season text (a month range)
    QString versionLabel;      // Label_Bb_Value
};

// The items of the year and period boxes: "2009" to the year after today's.
QStringList entryYearItems(const QDate& today);
QStringList entryPeriodItems(); // "1-3", "1-6", "1-9", "1-12"

// The reporting period that has just ended on that day, as the boxes show it: in
// December 2026 "2026" "1-9", in February 2027 "2026" "1-12".
struct EntryPeriodText {
    QString year;
    QString period;
};
EntryPeriodText periodJustEnded(const QDate& today);

// Grid KeyDown rules: Delete acts as Backspace (the code is replaced); Ctrl+C alone
// returns true, meaning "copy the selection".
bool applyEntryKeyRules(int& keyCode, int shift);

class ReportEntryController : private WorkbookObserver {
public:
    ReportEntryController(Session& session, UiServices& ui, Workbook& workbook);
    ~ReportEntryController() override;
    ReportEntryController(const ReportEntryController&) = delete;
    ReportEntryController& operator=(const ReportEntryController&) = delete;

    EntryFields& fields() { return fields_; }
    const EntryFields& fields() const { return fields_; }
    Workbook& workbook() { return workbook_; }
    // The industry of the taxpayer in hand ("1", "2" or "3"), as stored for it; its
    // templates, product list and rules follow it.
    const QString& industryCode() const { return industryCode_; }

    // Told after every template load (the view applies its display switches) and after
    // the fields changed (the view refreshes its boxes).
    std::function<void()> templateLoaded;
    std::function<void()> fieldsChanged;
    // Reads a template file into the workbook (the .xlsx reader unless replaced).
    std::function<bool(const QString& path, Workbook& workbook, QString* error)> readTemplate;

    // Window load: lists the user's taxpayers and selects the first one.
    void open();
    // The items of the year box on the session's today.
    QStringList yearItems() const;
    void chooseTaxpayer(const QString& code);
    // Choosing an item in the year or the period box.
    void choosePeriod();
    // True once after a save that refused and put the cursor in the cell to fill.
    bool takeSaveWantsCell() { return std::exchange(saveWantsCell_, false); }
    void save();
    void loadPrevious();
    void paste(const QString& selectionText);
    // Every cell write of an accepted import ("导入Excel报表", "确定"): the plan's values
    // go into input cells only, through the normal entry; returns the cells written.
    int applyImport(const ImportPlan& plan);
    void clear();
    // "求和=..." for the selection of the active sheet.
    QString selectionSum(const QString& selectionText) const;

    // Blank template of the version for the current industry, with drop-downs and
    // sheet finishing; false (grid unchanged) when there is no template row.
    bool loadTemplateForVersion(const QString& label);
    // Blank template of the taxpayer's assigned version.
    void loadBaobiao();
    // Writes the stored sheets of a period into the empty cells of the loaded template.
    void restoreStoredPeriod(const QString& code, const ReportPeriod& period);
    // First sheet active, then each drop-down takes the whole number in its cell, if any.
    void restoreDropDownsCellByCell();
    // A stored period as the period selection shows it: its version's template, its
    // values, the boxes and the drop-downs. Used by the verification and history windows.
    bool showStoredPeriod(const QString& code, const ReportPeriod& period);

    // True when the grid changed (typing, paste, clear, previous-period data, drop-downs)
    // since it last showed a stored period or a fresh selection, or was saved; false
    // again when undo leads back to what was shown or saved.
    bool hasUnsavedEdits() const { return modified_; }
    // Told whenever hasUnsavedEdits() changes.
    std::function<void(bool)> unsavedEditsChanged;
    // Before the grid is replaced: with unsaved edits asks "保存/不保存/取消" and
    // saves on 保存. True when the caller may go on (no edits, saved, or discarded).
    bool confirmLeavingEdits();

    // The recovery record: written this long after the last edit or key in the grid
    // (never while the person is typing), removed once nothing is unsaved.
    void setRecoveryDelay(int milliseconds) { recoveryTimer_.setInterval(milliseconds); }
    // A key in the grid, a cell being typed into included: the record waits for a pause.
    void noteTyping();
    // Writes the record of what the grid holds now (the timer's work).
    void writeRecoveryRecord();
    // At the window's opening after a login: offers the current user's record, if any,
    // and on 是 puts its figures back into the grid as unsaved edits.
    void offerRecovery();

private:
    void cellsChanged(int, const std::vector<quint64>&) override { edited(); }
    void workbookReset() override { edited(); }
    void dropDownsChanged(int) override { edited(); }
    void edited();
    void editHistoryChanged() override;
    void setModified(bool modified);
    void scheduleRecoveryRecord();
    void dropRecoveryRecord();
    bool recover(const UnsavedEdits& edits);
    // Why a record of unsaved edits no longer fits its version's template; empty when it fits.
    QString recordTemplateProblem(const UnsavedEdits& edits, const QString& industry);
    // The grid now shows what is stored (or a fresh template) for the boxes' choice.
    void markShown();
    // The question for a new choice in the boxes: a save on 保存 goes to the period the
    // grid shows, not to the one just chosen.
    bool confirmLeavingShownPeriod();

    template <typename F> void guarded(F&& command);
    void notifyFields();
    void doChooseTaxpayer(const QString& code);
    void doChoosePeriod();
    // overwrite: save even though the period was saved elsewhere since it was shown.
    void doSave(bool overwrite = false);
    void periodChangedElsewhere(const PeriodStamp& found);
    void doLoadPrevious();
    void loadVersion();
    bool loadTemplateFile(const QString& fileName);
    void createDropDowns();
    void finishSheets();
    void restoreDropDownsAllOrNothing();
    bool restoreStoredVersion(const QString& code, const ReportPeriod& period, const QString& versionId);
    // *basicInfoRow: the row of column C on the first sheet a refusal asks to fill, or 0.
    QString saveMessageBeforeWriting(int* basicInfoRow);
    void writeChoiceCells();
    // Every sheet's header and input cells; throws DataError on the first failure.
    void writeReportSet(const QString& code, const QString& versionId, const ReportPeriod& period,
                        const QString& createTime, QStringList* notes);
    std::vector<CellEntry> inputCellsOf(int sheet, bool* hasDirectory);

    Session& session_;
    UiServices& ui_;
    Workbook& workbook_;
    StoredReports store_;
    EntryFields fields_;
    EntryFields shown_; // taxpayer and period of what the grid shows
    QString industryCode_;
    PeriodStamps stamps_;
    PeriodStamp shownStamp_; // the shown period's change count when it was shown
    bool modified_ = false;
    bool saveWantsCell_ = false;
    UnsavedEditsStore unsavedStore_;
    QTimer recoveryTimer_;
    bool recordMayExist_ = false;
};

} // namespace orlimet

#pragma once
// What the other windows (verification, export, save-as, version, history, import,
// analysis, batch) may read and do in the report entry window, instead of reaching
// into its widgets or casting back to its class.
#include "data/ReportPeriod.h"

#include <QString>

class QWidget;

namespace orlimet {

class F1Book;
class Workbook;
struct ImportPlan;

class ReportEntryContext {
public:
    virtual ~ReportEntryContext() = default;

    virtual QString taxpayerCode() const = 0;  // Combo_Nsrbm text
    virtual QString taxpayerName() const = 0;  // Label_Nsrmc_Value
    virtual QString yearText() const = 0;      // CB_Year text
    virtual void setYearText(const QString& year) = 0;
    virtual QString periodText() const = 0;    // CB_Season text; setting it starts no selection
    virtual void setPeriodText(const QString& period) = 0;
    virtual QString versionLabel() const = 0;  // Label_Bb_Value
    virtual void setVersionLabel(const QString& label) = 0;
    virtual F1Book& grid() = 0;                // F1Book1
    virtual Workbook& workbook() = 0;          // the grid's workbook, for callers without widgets
    // The grid holds changes not saved since it last showed a stored period or a
    // fresh selection.
    virtual bool hasUnsavedEdits() const = 0;
    // Before the grid is replaced: asks "当前报表有未保存的修改，是否保存？" (保存/不保存/
    // 取消) when there are unsaved edits; true when the caller may go on.
    virtual bool confirmLeavingEdits() = 0;

    // The blank template of the version for the current industry, with drop-downs and
    // sheet finishing; false when there is no template for it (grid unchanged).
    virtual bool loadTemplateForVersion(const QString& label) = 0;
    // Stored sheets of a period into the empty cells of the grid's workbook.
    virtual void restoreStoredPeriod(const QString& code, const ReportPeriod& period) = 0;
    // First sheet active; each drop-down takes the whole number in its cell (C3, C9, C10).
    virtual void restoreDropDowns() = 0;
    // All of it at once: label, template of the stored version, values, boxes, drop-downs.
    virtual bool showStoredPeriod(const QString& code, const ReportPeriod& period) = 0;
    // Chooses the taxpayer in Combo_Nsrbm as the user would; false when it is not listed.
    virtual bool selectTaxpayer(const QString& code) = 0;

    // The members below have a do-nothing default, for contexts without a window.

    // The window itself: the owner of the windows opened over it; nullptr without one.
    virtual QWidget* widget() { return nullptr; }
    // Loads the period the year and period boxes hold, as if the user had chosen it.
    virtual void choosePeriod() {}
    // Writes an import plan into the grid; the number of cells written.
    virtual int applyImport(const ImportPlan& plan)
    {
        (void)plan;
        return 0;
    }
    // A text for the main window's activity panel.
    virtual void showStatusText(const QString& text) { (void)text; }
};

} // namespace orlimet

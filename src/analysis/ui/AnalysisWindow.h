#pragma once
// The window 财务分析 (analysis_form): a taxpayer of the current user and a range of its
// stored periods; the key figures and indicators as a table (periods as columns, flagged
// cells marked, the reason of a "—" on hover), the formula and meaning of the current
// row, the flags, a trend chart of chosen rows and the income statement's composition;
// the table to the clipboard, the whole analysis as PDF or .xls.
#include "analysis/TaxpayerAnalysis.h"

#include "common/ui/FormWindow.h"

#include <QStringList>

#include <optional>

class QChartView;
class QComboBox;
class QLabel;
class QListWidget;
class QTableWidget;

namespace orlimet {

class Session;
class UiServices;

class AnalysisWindow : public FormWindow {
    Q_OBJECT
public:
    AnalysisWindow(Session& session, UiServices& ui, QWidget* parent = nullptr);

    // Lists the user's taxpayers and shows the one given (else the first): its stored
    // periods, the last eight of them (two years) as the range. False when the user has none.
    bool showTaxpayer(const QString& code);
    // The range by period labels ("2009年1-3月"); the analysis is shown again.
    void setRange(const QString& from, const QString& to);

    void copyTable();
    void exportPdf();
    void exportXls();

    const analysis::TaxpayerAnalysis& analysis() const { return analysis_; }
    QStringList trendRows() const;

private:
    void chooseTaxpayer();
    void recompute();
    void fillTable();
    void fillCharts();
    void showRowHelp(int row);
    QString suggestedPath(const QString& extension) const;

    Session& session_;
    UiServices& ui_;
    QComboBox* taxpayer_;
    QComboBox* from_;
    QComboBox* to_;
    QTableWidget* table_;
    QLabel* problem_; // why figures cannot be read (a key-figure file missing); hidden when none
    QLabel* formula_;
    QListWidget* flags_;
    QListWidget* trendList_;
    QChartView* trend_;
    QChartView* composition_;
    analysis::TaxpayerFigures figures_;
    analysis::TaxpayerAnalysis analysis_;
    bool updating_ = false;
};

} // namespace orlimet

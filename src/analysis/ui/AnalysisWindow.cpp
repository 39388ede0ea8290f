#include "AnalysisWindow.h"

#include "AnalysisCharts.h"
#include "AnalysisPdf.h"
#include "data/StoredReports.h"
#include "analysis/AnalysisText.h"
#include "analysis/AnalysisWorkbook.h"

#include "common/ui/WindowFront.h"
#include "data/DataErrors.h"
#include "common/UiServices.h"
#include "data/Session.h"
#include "entry/ReportEntryContext.h"

#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orlimet {

using namespace analysis;

namespace {

constexpr int kDefaultPeriods = 8;
const QColor kFlagged(0xFF, 0xC7, 0xCE);

QLabel* captionFor(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    nameByCaption(buddy, text);
    return l;
}

} // namespace

AnalysisWindow::AnalysisWindow(Session& session, UiServices& ui, QWidget* parent)
    : FormWindow(parent, ownedWindowFlags(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)),
      session_(session), ui_(ui)
{
    setObjectName(QStringLiteral("analysis_form"));
    setWindowTitle(QStringLiteral("财务分析"));

    taxpayer_ = new QComboBox(this);
    taxpayer_->setObjectName(QStringLiteral("Combo_Nsrbm"));
    taxpayer_->setMinimumContentsLength(24);
    taxpayer_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    from_ = new QComboBox(this);
    from_->setObjectName(QStringLiteral("CB_From"));
    to_ = new QComboBox(this);
    to_->setObjectName(QStringLiteral("CB_To"));
    auto* top = new QHBoxLayout;
    top->addWidget(captionFor(QStringLiteral("纳税人："), taxpayer_, this));
    top->addWidget(taxpayer_, 1);
    top->addSpacing(12);
    top->addWidget(captionFor(QStringLiteral("期间："), from_, this));
    top->addWidget(from_);
    top->addWidget(captionFor(QStringLiteral("至"), to_, this));
    top->addWidget(to_);

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("table_analysis"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->setAlternatingRowColors(true);
    nameByCaption(table_, QStringLiteral("分析表"));

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("Label_Problem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #C00000;"));
    problem_->hide();
    formula_ = new QLabel(this);
    formula_->setObjectName(QStringLiteral("Label_Formula"));
    formula_->setWordWrap(true);
    formula_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    flags_ = new QListWidget(this);
    flags_->setObjectName(QStringLiteral("list_flags"));
    nameByCaption(flags_, QStringLiteral("提示"));

    trendList_ = new QListWidget(this);
    trendList_->setObjectName(QStringLiteral("list_trend"));
    nameByCaption(trendList_, QStringLiteral("趋势图项目"));
    trendList_->setFixedWidth(190);
    trendList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    trendList_->setTextElideMode(Qt::ElideRight);
    trend_ = new QChartView(this);
    trend_->setObjectName(QStringLiteral("chart_trend"));
    trend_->setRenderHint(QPainter::Antialiasing);
    composition_ = new QChartView(this);
    composition_->setObjectName(QStringLiteral("chart_composition"));
    composition_->setRenderHint(QPainter::Antialiasing);

    auto* tableSide = new QWidget(this);
    auto* tableLayout = new QVBoxLayout(tableSide);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(problem_);
    tableLayout->addWidget(table_, 1);
    tableLayout->addWidget(formula_);
    auto* flagsRow = new QHBoxLayout;
    flagsRow->addWidget(new QLabel(QStringLiteral("提示："), tableSide), 0, Qt::AlignTop);
    flagsRow->addWidget(flags_, 1);
    flags_->setMaximumHeight(64);
    tableLayout->addLayout(flagsRow);

    auto* charts = new QWidget(this);
    auto* chartsLayout = new QHBoxLayout(charts);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    chartsLayout->addWidget(trendList_);
    chartsLayout->addWidget(trend_, 1);
    chartsLayout->addWidget(composition_, 1);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("split_analysis"));
    split->addWidget(tableSide);
    split->addWidget(charts);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);

    auto* copy = makeButton(QStringLiteral("cmd_copy"), QStringLiteral("复制表格"), this);
    auto* pdf = makeButton(QStringLiteral("cmd_pdf"), QStringLiteral("导出PDF"), this);
    auto* xls = makeButton(QStringLiteral("cmd_xls"), QStringLiteral("导出Excel"), this);
    auto* quit = makeButton(QStringLiteral("cmd_quit"), QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {copy, pdf, xls, quit})
        buttons->addWidget(b);
    setCancelButton(quit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    connect(taxpayer_, &QComboBox::activated, this, [this] { chooseTaxpayer(); });
    for (QComboBox* box : {from_, to_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { recompute(); });
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) { showRowHelp(row); });
    connect(trendList_, &QListWidget::itemChanged, this, [this] {
        if (!updating_)
            fillCharts();
    });
    connect(copy, &QPushButton::clicked, this, [this] { copyTable(); });
    connect(pdf, &QPushButton::clicked, this, [this] { exportPdf(); });
    connect(xls, &QPushButton::clicked, this, [this] { exportXls(); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    resize(980, 700);
}

bool AnalysisWindow::showTaxpayer(const QString& code)
{
    std::vector<StoredTaxpayer> list;
    if (!runCommand(ui_.errorReport(), [&] { list = StoredReports(session_).taxpayers(); }))
        return false;
    updating_ = true;
    taxpayer_->clear();
    for (const auto& entry : list)
        taxpayer_->addItem(entry.code + QStringLiteral("  ") + entry.name, entry.code);
    const int at = taxpayer_->findData(code);
    taxpayer_->setCurrentIndex(at >= 0 ? at : 0);
    updating_ = false;
    if (list.empty())
        return false;
    chooseTaxpayer();
    return true;
}

void AnalysisWindow::chooseTaxpayer()
{
    const QString code = taxpayer_->currentData().toString();
    // Read once; a change of range only computes again.
    try {
        figures_ = loadTaxpayerFigures(session_, code);
    } catch (const AnalysisError& e) {
        ui_.warning(e.message());
        figures_ = TaxpayerFigures{};
    } catch (const DataError& e) {
        ui_.critical(e.message());
        figures_ = TaxpayerFigures{};
    }
    updating_ = true;
    from_->clear();
    to_->clear();
    for (const PeriodFigures& p : figures_.periods) {
        from_->addItem(periodLabel(p.period));
        to_->addItem(periodLabel(p.period));
    }
    const int n = static_cast<int>(figures_.periods.size());
    from_->setCurrentIndex(std::max(0, n - kDefaultPeriods));
    to_->setCurrentIndex(n - 1);
    updating_ = false;
    recompute();
}

void AnalysisWindow::setRange(const QString& from, const QString& to)
{
    updating_ = true;
    from_->setCurrentIndex(from_->findText(from));
    to_->setCurrentIndex(to_->findText(to));
    updating_ = false;
    recompute();
}

void AnalysisWindow::recompute()
{
    if (updating_)
        return;
    PeriodRange range;
    range.from = parsePeriodText(from_->currentText());
    range.to = parsePeriodText(to_->currentText());
    analysis_ = analyzeFigures(figures_, range);
    if (!range.from || !range.to) {
        analysis_.table = AnalysisTable{};
        analysis_.keyProblems.clear();
    }
    problem_->setText(analysis_.keyProblems.join(QStringLiteral("\n"))
                      + QStringLiteral("\n这些期的金额和指标无法读取，请检查程序的安装。"));
    problem_->setVisible(!analysis_.keyProblems.isEmpty());
    fillTable();
    fillCharts();
}

void AnalysisWindow::fillTable()
{
    const AnalysisTable& t = analysis_.table;
    table_->clear();
    table_->setColumnCount(static_cast<int>(t.periods.size()) + 1);
    table_->setRowCount(static_cast<int>(t.rows.size()));
    QStringList headers{QStringLiteral("项目")};
    for (const ReportPeriod& p : t.periods)
        headers << periodLabel(p);
    table_->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < static_cast<int>(t.rows.size()); ++r) {
        const AnalysisRow& row = t.rows[r];
        auto* name = new QTableWidgetItem(row.name);
        if (row.heading) {
            QFont f = name->font();
            f.setBold(true);
            name->setFont(f);
        } else {
            name->setToolTip(row.formula + QStringLiteral("\n") + row.explanation);
            name->setData(Qt::AccessibleDescriptionRole, name->toolTip());
        }
        table_->setItem(r, 0, name);
        if (row.heading)
            continue;
        for (int c = 0; c < static_cast<int>(row.cells.size()); ++c) {
            const AnalysisCell& cell = row.cells[c];
            auto* item = new QTableWidgetItem(cellText(row, cell));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QString tip = cell.value ? QString() : cell.reason;
            if (!cell.flag.isEmpty()) {
                item->setBackground(kFlagged);
                tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + cell.flag;
            }
            item->setToolTip(tip);
            // Tooltips reach only a mouse: a screen reader hears why a figure is "—".
            item->setData(Qt::AccessibleDescriptionRole, tip);
            table_->setItem(r, c + 1, item);
        }
    }
    table_->resizeColumnToContents(0);
    for (int c = 1; c < table_->columnCount(); ++c)
        table_->setColumnWidth(c, std::max(table_->columnWidth(c), 110));
    table_->horizontalHeader()->setStretchLastSection(false);

    flags_->clear();
    for (const AnalysisFlag& f : t.flags)
        flags_->addItem(f.text);
    if (t.flags.empty())
        flags_->addItem(t.periods.empty() ? QStringLiteral("所选期间没有已保存的报表") : QStringLiteral("无"));
    showRowHelp(table_->currentRow());
}

void AnalysisWindow::fillCharts()
{
    QStringList chosen = trendRows();
    if (chosen.isEmpty() && trendList_->count() == 0) {
        // The default rows by their key, shown as the form of the table prints them.
        for (const QString& key : kDefaultTrend) {
            const AnalysisRow* r = analysis_.table.row(key);
            chosen << (r ? r->name : key);
        }
    }
    updating_ = true;
    trendList_->clear();
    for (const QString& name : trendCandidates(analysis_.table)) {
        auto* item = new QListWidgetItem(name, trendList_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(chosen.contains(name) ? Qt::Checked : Qt::Unchecked);
    }
    updating_ = false;
    QChart* oldTrend = trend_->chart();
    QChart* oldComposition = composition_->chart();
    trend_->setChart(makeTrendChart(analysis_.table, trendRows()));
    composition_->setChart(makeCompositionChart(analysis_.table));
    delete oldTrend;
    delete oldComposition;
}

QStringList AnalysisWindow::trendRows() const
{
    QStringList rows;
    for (int i = 0; i < trendList_->count(); ++i)
        if (trendList_->item(i)->checkState() == Qt::Checked)
            rows << trendList_->item(i)->text();
    return rows;
}

void AnalysisWindow::showRowHelp(int row)
{
    const auto& rows = analysis_.table.rows;
    if (row < 0 || row >= static_cast<int>(rows.size()) || rows[row].heading) {
        formula_->setText(QStringLiteral("选中一行，这里显示它的计算公式和含义。"));
        return;
    }
    formula_->setText(QStringLiteral("%1 = %2。%3").arg(rows[row].name, rows[row].formula, rows[row].explanation));
}

void AnalysisWindow::copyTable()
{
    ui_.setClipboardText(tableAsTabText(analysis_.table));
}

QString AnalysisWindow::suggestedPath(const QString& extension) const
{
    const QString folder = session_.settings().startFolder(session_.programDir());
    return QDir(folder).filePath(analysis_.code + QStringLiteral("_财务分析.") + extension);
}

void AnalysisWindow::exportPdf()
{
    if (analysis_.table.periods.empty()) {
        ui_.information(QStringLiteral("所选期间没有已保存的报表"));
        return;
    }
    const QString path = ui_.saveFile(QStringLiteral("导出PDF"), suggestedPath(QStringLiteral("pdf")),
                                      QStringLiteral("PDF文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    session_.settings().setLastFolder(QFileInfo(path).absolutePath());
    QString error;
    if (!writeAnalysisPdf(analysis_, trendRows(), path, &error)) {
        ui_.warning(QStringLiteral("导出失败：%1").arg(error));
        return;
    }
    ui_.information(QStringLiteral("导出成功！\n") + QDir::toNativeSeparators(path));
}

void AnalysisWindow::exportXls()
{
    if (analysis_.table.periods.empty()) {
        ui_.information(QStringLiteral("所选期间没有已保存的报表"));
        return;
    }
    const QString path = ui_.saveFile(QStringLiteral("导出Excel"), suggestedPath(QStringLiteral("xls")),
                                      QStringLiteral("Excel文件 (*.xls)"));
    if (path.isEmpty())
        return;
    session_.settings().setLastFolder(QFileInfo(path).absolutePath());
    const XlsWriteResult r = writeAnalysisXls(analysis_, path);
    if (!r.ok) {
        ui_.warning(QStringLiteral("导出失败：%1").arg(r.error));
        return;
    }
    ui_.information(QStringLiteral("导出成功！\n") + QDir::toNativeSeparators(path));
}

} // namespace orlimet

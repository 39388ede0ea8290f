#include "BatchWindow.h"

#include "batch/BatchReport.h"

#include "common/ui/WindowFront.h"
#include "entry/ReportEntryContext.h"
#include "workbook/grid/F1Book.h"
#include "validation/ValidateModel.h"

#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orlimet {

namespace {

QPlainTextEdit* messageBox(const QString& objectName, const QString& color, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; }").arg(color));
    return box;
}

QString boxText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

} // namespace

BatchWindow::BatchWindow(Session& session, UiServices& ui, QWidget* parent)
    : FormWindow(parent, ownedWindowFlags(Qt::WindowMaximizeButtonHint)),
      controller_(session, ui)
{
    setObjectName(QStringLiteral("Form_Batch"));
    setWindowTitle(BatchTexts::windowTitle());
    build();
    resize(940, 640);
}

BatchWindow::~BatchWindow() = default;

void BatchWindow::build()
{
    year_ = new QComboBox(this);
    year_->setObjectName(QStringLiteral("CB_Year"));
    for (int y = 2009; y <= 2030; ++y)
        year_->addItem(QString::number(y));
    period_ = new QComboBox(this);
    period_->setObjectName(QStringLiteral("CB_Season"));
    period_->addItems({QStringLiteral("1-3"), QStringLiteral("1-6"), QStringLiteral("1-9"), QStringLiteral("1-12")});
    verify_ = makeButton(QStringLiteral("Cmd_VerifyAll"), QStringLiteral("全部校验"), this);
    export_ = makeButton(QStringLiteral("Cmd_ExportPassed"), QStringLiteral("导出通过的"), this);
    exportList_ = makeButton(QStringLiteral("Cmd_ExportList"), QStringLiteral("导出清单"), this);
    auto* quit = makeButton(QStringLiteral("Cmd_Quit"), QStringLiteral("退出"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(makeCaption(QStringLiteral("Label_Period"), QStringLiteral("报表所属期："), year_, this));
    top->addWidget(year_);
    top->addWidget(new QLabel(QStringLiteral("年"), this));
    top->addWidget(period_);
    top->addWidget(new QLabel(QStringLiteral("月"), this));
    top->addStretch(1);
    for (QPushButton* b : {verify_, export_, exportList_, quit})
        top->addWidget(b);

    list_ = new QTableWidget(0, int(batchColumns().size()), this);
    list_->setObjectName(QStringLiteral("batch_list"));
    list_->setHorizontalHeaderLabels(batchColumns());
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->verticalHeader()->setVisible(false);
    // Columns as wide as their texts; the note (reasons, archive paths) takes the rest.
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(ColNote, QHeaderView::Stretch);
    list_->setAlternatingRowColors(true);
    list_->setToolTip(QStringLiteral("双击一行，在报表录入主界面打开这个纳税人的这一期"));
    auto* listCaption = makeCaption(QStringLiteral("Label_List"), QStringLiteral("纳税人（双击打开）："), list_, this);

    current_ = new QLabel(this);
    current_->setObjectName(QStringLiteral("Label_Current"));
    current_->setMinimumWidth(260);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("batch_progress"));
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setFormat(QStringLiteral("%v / %m"));
    progress_->setTextVisible(false); // "0 / 1" before any run would count nothing real
    cancel_ = makeButton(QStringLiteral("Cmd_Cancel"), QStringLiteral("取消"), this);
    cancel_->setEnabled(false);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(current_);
    progressRow->addWidget(progress_, 1);
    progressRow->addWidget(cancel_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Label_Status"));
    status_->setWordWrap(true);

    forced_ = messageBox(QStringLiteral("text_wrong_mes"), QStringLiteral("red"), this);
    advisory_ = messageBox(QStringLiteral("text_warning_mes"), QStringLiteral("blue"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(listCaption);
    layout->addWidget(list_, 3);
    layout->addLayout(progressRow);
    layout->addWidget(status_);
    layout->addWidget(makeCaption(QStringLiteral("Label3"), QStringLiteral("强制性(必须通过) 校验信息："), forced_, this));
    layout->addWidget(forced_, 1);
    layout->addWidget(makeCaption(QStringLiteral("Label2"), QStringLiteral("提示性(确认无误后可导出)校验信息："),
                                 advisory_, this));
    layout->addWidget(advisory_, 1);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, [this] { runStep(); });
    for (QComboBox* box : {year_, period_})
        connect(box, &QComboBox::activated, this, [this] { relist(); });
    connect(verify_, &QPushButton::clicked, this, [this] { startRun(false); });
    connect(export_, &QPushButton::clicked, this, [this] { startRun(true); });
    connect(exportList_, &QPushButton::clicked, this, [this] { controller_.exportList(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { controller_.cancel(); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row) { openRow(row); });
    setCancelButton(quit);
    verify_->setFocus();
}

void BatchWindow::setPeriod(const QString& year, const QString& monthRange)
{
    const int y = year_->findText(year);
    if (y >= 0)
        year_->setCurrentIndex(y);
    // "1-1" is what a cut "1-12" reads like elsewhere; the box offers the four ranges.
    const int p = period_->findText(monthRange == QLatin1String("1-1") ? QStringLiteral("1-12") : monthRange);
    if (p >= 0)
        period_->setCurrentIndex(p);
    relist();
}

void BatchWindow::relist()
{
    if (controller_.running())
        return;
    controller_.choosePeriod(year_->currentText(), period_->currentText());
    const BatchRun* run = controller_.run();
    list_->setRowCount(run ? int(run->taxpayers().size()) : 0);
    for (int r = 0; r < list_->rowCount(); ++r)
        fillRow(r);
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    current_->clear();
    status_->setText(run ? batchSummary(run->counts(), false) : QString());
    forced_->clear();
    advisory_->clear();
    showRunState();
}

void BatchWindow::fillRow(int row)
{
    const BatchTaxpayer& t = controller_.run()->taxpayers()[size_t(row)];
    const QStringList cells = batchCells(t);
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = list_->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            list_->setItem(row, c, item);
        }
        item->setText(cells[c]);
        item->setToolTip(c == ColNote ? cells[c] : QString());
        if (c == ColAdvisory || c == ColRejected)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c == ColResult)
            item->setForeground(t.outcome == BatchOutcome::Passed ? QColor(0, 100, 0)
                                : t.outcome == BatchOutcome::Pending ? palette().text().color()
                                                                     : QColor(Qt::red));
    }
}

void BatchWindow::startRun(bool exporting)
{
    if (!(exporting ? controller_.startExport() : controller_.startVerify()))
        return;
    progress_->setRange(0, int(controller_.total()));
    progress_->setValue(0);
    progress_->setTextVisible(true);
    status_->clear();
    showRunState();
    timer_->start();
}

void BatchWindow::runStep()
{
    const size_t before = controller_.done();
    const bool more = controller_.step();
    const bool didOne = controller_.done() > before;
    if (didOne) {
        fillRow(controller_.lastRow());
        list_->scrollToItem(list_->item(controller_.lastRow(), 0));
    }
    progress_->setValue(int(controller_.done()));
    showRunState();
    if (didOne && taxpayerDone)
        taxpayerDone(controller_.lastRow());
    if (more)
        timer_->start();
}

void BatchWindow::showRunState()
{
    const bool running = controller_.running();
    for (QWidget* w : std::initializer_list<QWidget*>{year_, period_, verify_, export_, exportList_})
        w->setEnabled(!running);
    cancel_->setEnabled(running);
    current_->setText(controller_.currentText());
    if (!running) {
        if (!controller_.statusText().isEmpty())
            status_->setText(controller_.statusText());
        forced_->setPlainText(boxText(controller_.forcedMessages()));
        advisory_->setPlainText(boxText(controller_.advisoryMessages()));
    }
}

void BatchWindow::openRow(int row)
{
    ReportEntryContext* entry = entryWindow ? entryWindow() : nullptr;
    if (!entry || !controller_.openInEntry(*entry, row))
        return;
    if (periodShown)
        periodShown();
    // The taxpayer is shown in the entry window: this window steps off the cell in use,
    // or, too large to step aside, goes to the task bar (the menu brings it back).
    const QRect cell = entry->grid().currentCellScreenRect();
    moveClearOf(this, cell);
    if (!cell.isEmpty() && frameGeometry().intersects(cell))
        showMinimized();
}

void BatchWindow::closeEvent(QCloseEvent* event)
{
    // A step never runs while the window handles an event: stopping here ends the
    // run between taxpayers, with what was done kept.
    controller_.cancel();
    timer_->stop();
    FormWindow::closeEvent(event);
}

} // namespace orlimet

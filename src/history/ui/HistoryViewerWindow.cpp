#include "HistoryViewerWindow.h"

#include "common/UiServices.h"
#include "common/ui/WindowFront.h"

#include "data/DataErrors.h"
#include "data/Lookups.h"
#include "entry/ReportEntryContext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orlimet {

namespace {

QLabel* valueLabel(const QString& objectName, QWidget* parent, bool yellow)
{
    return makeValueLabel(objectName, parent, yellow ? paleYellow() : QStringLiteral("transparent"), 160);
}

} // namespace

HistoryViewerWindow::HistoryViewerWindow(Session& session, UiServices& ui, QWidget* parent)
    : FormWindow(parent, Qt::Dialog), session_(session), ui_(ui)
{
    setObjectName(QStringLiteral("historyBaobiao_form"));
    setWindowTitle(QStringLiteral("报表历史数据"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    code_ = valueLabel(QStringLiteral("nsrbm_value"), this, false);
    name_ = valueLabel(QStringLiteral("nsrmc_valeu"), this, false);
    auto* top = new QHBoxLayout;
    top->addWidget(makeCaption(QStringLiteral("Label_his_nsr"), QStringLiteral("纳税人编码："), code_, this));
    top->addWidget(code_);
    top->addSpacing(16);
    top->addWidget(makeCaption(QStringLiteral("Label_Nsrmc"), QStringLiteral("纳税人名称："), name_, this));
    top->addWidget(name_, 1);

    dates_ = new QListWidget(this);
    dates_->setObjectName(QStringLiteral("date_list"));
    dates_->setSelectionMode(QAbstractItemView::SingleSelection);
    dates_->setStyleSheet(QStringLiteral("QListWidget { background: %1; }").arg(paleYellow()));
    dates_->setFixedWidth(170);
    auto* datesCaption = makeCaption(QStringLiteral("Label1"), QStringLiteral("所属期："), dates_, this);
    datesCaption->setStyleSheet(QStringLiteral("color: red;"));
    auto* left = new QVBoxLayout;
    left->addWidget(datesCaption);
    left->addWidget(dates_, 1);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    version_ = valueLabel(QStringLiteral("l_version_value"), frame, true);
    time_ = valueLabel(QStringLiteral("l_time_value"), frame, true);
    sheets_ = valueLabel(QStringLiteral("l_baobiaoNames"), frame, true);
    sheets_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sheets_->setMinimumHeight(110);
    auto* details = new QGridLayout(frame);
    details->addWidget(makeCaption(QStringLiteral("Label2"), QStringLiteral("版    本："), version_, frame), 0, 0);
    details->addWidget(version_, 0, 1);
    details->addWidget(makeCaption(QStringLiteral("Label3"), QStringLiteral("录入时间："), time_, frame), 1, 0);
    details->addWidget(time_, 1, 1);
    details->addWidget(makeCaption(QStringLiteral("Label4"), QStringLiteral("录入报表："), sheets_, frame), 2, 0,
                       Qt::AlignTop);
    details->addWidget(sheets_, 2, 1);

    auto* viewButton = makeButton(QStringLiteral("view"), QStringLiteral("查看"), this);
    auto* quitButton = makeButton(QStringLiteral("b_quit"), QStringLiteral("退出"), this);
    for (QPushButton* b : {viewButton, quitButton})
        b->setMinimumWidth(100);
    auto* right = new QVBoxLayout;
    right->addSpacing(datesCaption->sizeHint().height());
    right->addWidget(frame);
    right->addSpacing(8);
    right->addWidget(viewButton, 0, Qt::AlignHCenter);
    right->addWidget(quitButton, 0, Qt::AlignHCenter);
    right->addStretch(1);

    auto* middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setCancelButton(quitButton);

    // A list box reports keyboard moves as clicks too.
    connect(dates_, &QListWidget::itemSelectionChanged, this, [this] { showDetails(); });
    connect(dates_, &QListWidget::itemClicked, this, [this] { showDetails(); });
    connect(dates_, &QListWidget::itemDoubleClicked, this, [this] { view(); });
    connect(viewButton, &QPushButton::clicked, this, [this] { view(); });
    connect(quitButton, &QPushButton::clicked, this, &QWidget::close);
}

void HistoryViewerWindow::setTaxpayer(const QString& code, const QString& name)
{
    code_->setText(code);
    name_->setText(name);
}

void HistoryViewerWindow::clearDates()
{
    const QSignalBlocker block(dates_);
    dates_->clear();
    items_.clear();
    // A reused viewer must not describe a period of the taxpayer it showed before.
    for (QLabel* l : {version_, time_, sheets_})
        l->clear();
}

void HistoryViewerWindow::loadHistoryDates(const QString& code)
{
    runCommand(ui_.errorReport(), [&] {
        std::vector<PeriodItem> found = historyDateItems(session_, code);
        const QSignalBlocker block(dates_);
        for (const PeriodItem& item : found) {
            auto* row = new QListWidgetItem(item.text, dates_);
            row->setData(Qt::UserRole, static_cast<int>(items_.size()));
            items_.push_back(item);
        }
        dates_->setCurrentRow(-1);
    });
}

std::optional<PeriodItem> HistoryViewerWindow::currentItem() const
{
    // The chosen item is the selected one: focus alone makes an item current unseen.
    const QList<QListWidgetItem*> selected = dates_->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    const QListWidgetItem* row = selected.front();
    const int index = row->data(Qt::UserRole).toInt();
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return std::nullopt;
    return items_[static_cast<size_t>(index)];
}

void HistoryViewerWindow::showDetails()
{
    const std::optional<PeriodItem> item = currentItem();
    if (!item || item->text.trimmed().isEmpty())
        return;
    runCommand(ui_.errorReport(), [&] {
        StoredPeriod period = item->period;
        period.code = code_->text();
        const PeriodDetails d = periodDetails(session_, period);
        version_->setText(versionLabelOfId(session_, d.versionId));
        time_->setText(d.createTime);
        sheets_->setText(d.sheetNames.join(QLatin1Char('\n')));
    });
}

bool HistoryViewerWindow::view()
{
    std::optional<PeriodItem> item = currentItem();
    if (item)
        item->period.code = code_->text();
    ReportEntryContext* entry = entryWindow ? entryWindow() : nullptr;
    if (!entry) {
        if (!item)
            ui_.message(HistoryTexts::chooseValidPeriod());
        return false;
    }
    bool shown = false;
    runCommand(ui_.errorReport(), [&] { shown = viewHistoryPeriod(*entry, ui_, item); });
    if (!shown)
        return false;
    if (periodShown)
        periodShown();
    close();
    return true;
}

} // namespace orlimet

#include "HistoryManagementWindow.h"

#include "common/UiServices.h"
#include "data/Session.h"
#include "common/ui/WindowFront.h"

#include "data/DataErrors.h"
#include "data/BlankText.h"
#include "entry/ReportEntryController.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orlimet {

namespace {

// The classic layout is measured in twips: 15 to a pixel at 96 dpi.
constexpr int twips(int t) { return t / 15; }

QComboBox* typingBox(const QString& objectName, QWidget* parent, int width)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(width);
    return box;
}

void startEmpty(QComboBox* box)
{
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

} // namespace

HistoryManagementWindow::HistoryManagementWindow(Session& session, UiServices& ui, QWidget* parent)
    : FormWindow(parent, Qt::Dialog), session_(session), ui_(ui)
{
    setObjectName(QStringLiteral("Del_history_form"));
    setWindowTitle(QStringLiteral("管理历史数据"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto* title = new QLabel(QStringLiteral("管理历史数据"), this);
    title->setObjectName(QStringLiteral("Label2"));
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPointSizeF(14.25);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setMinimumSize(twips(1500 + 1400 + 1400) + 60, 260);
    auto* listCaption = new QLabel(QStringLiteral(" 历史数据列表："), this);
    listCaption->setObjectName(QStringLiteral("Label1"));
    listCaption->setBuddy(list_);
    list_->setAccessibleName(QStringLiteral("历史数据列表"));
    auto* all = makeButton(QStringLiteral("Command1"), QStringLiteral("全选"), this);
    auto* none = makeButton(QStringLiteral("Command2"), QStringLiteral("取消全选"), this);
    auto* listHead = new QHBoxLayout;
    listHead->addWidget(listCaption);
    listHead->addStretch(1);
    listHead->addWidget(all);
    listHead->addWidget(none);
    auto* left = new QVBoxLayout;
    left->addLayout(listHead);
    left->addWidget(list_, 1);

    code_ = typingBox(QStringLiteral("C_nsrbm"), this, 180);
    year_ = typingBox(QStringLiteral("c_year"), this, 80);
    season_ = typingBox(QStringLiteral("c_season"), this, 70);
    auto* search = makeButton(QStringLiteral("c_x"), QStringLiteral("查询"), this);
    auto* remove = makeButton(QStringLiteral("del"), QStringLiteral("删除"), this);
    auto* quit = makeButton(QStringLiteral("quite"), QStringLiteral("退出"), this);
    auto* form = new QGridLayout;
    auto* codeCaption = new QLabel(QStringLiteral("纳税人编码："), this);
    codeCaption->setObjectName(QStringLiteral("Label3"));
    codeCaption->setBuddy(code_);
    code_->setAccessibleName(QStringLiteral("纳税人编码"));
    auto* periodCaption = new QLabel(QStringLiteral("报表所属期："), this);
    periodCaption->setObjectName(QStringLiteral("Label4"));
    periodCaption->setBuddy(year_);
    year_->setAccessibleName(QStringLiteral("报表所属年"));
    season_->setAccessibleName(QStringLiteral("报表所属月"));
    auto* yearUnit = new QLabel(QStringLiteral("年"), this);
    yearUnit->setObjectName(QStringLiteral("Label5"));
    auto* monthUnit = new QLabel(QStringLiteral("月"), this);
    monthUnit->setObjectName(QStringLiteral("Label6"));
    form->addWidget(codeCaption, 0, 0);
    form->addWidget(code_, 0, 1, 1, 4);
    form->addWidget(periodCaption, 1, 0);
    form->addWidget(year_, 1, 1);
    form->addWidget(yearUnit, 1, 2);
    form->addWidget(season_, 1, 3);
    form->addWidget(monthUnit, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {search, remove, quit})
        buttons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addSpacing(listCaption->sizeHint().height() + 8);
    right->addLayout(form);
    right->addSpacing(16);
    right->addLayout(buttons);
    right->addStretch(1);

    auto* hint = new QLabel(HistoryTexts::searchHint(), this);
    hint->setObjectName(QStringLiteral("Label7"));
    hint->setWordWrap(true);
    hint->setMinimumHeight(2 * hint->fontMetrics().lineSpacing() + 4);

    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addSpacing(12);
    middle->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(middle, 1);
    layout->addWidget(hint);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setDefaultButton(search);
    setCancelButton(quit);
    code_->setFocus();

    connect(search, &QPushButton::clicked, this, [this] { this->search(); });
    connect(all, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteChecked(); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
}

void HistoryManagementWindow::load()
{
    list_->clear();
    rows_.clear();
    list_->setColumnCount(3);
    list_->setHeaderLabels({QStringLiteral("纳税人编码"), QStringLiteral("报表所属年"), QStringLiteral("报表所属月")});
    list_->setColumnWidth(0, twips(1500));
    list_->setColumnWidth(1, twips(1400));
    list_->setColumnWidth(2, twips(1400));
    list_->headerItem()->setTextAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);

    code_->clear();
    runCommand(ui_.errorReport(), [this] {
        for (const QString& code : StoredReports(session_).taxpayerCodes())
            if (!isOnlySpaces(code))
                code_->addItem(code);
    });
    year_->clear();
    year_->addItems(entryYearItems(session_.today()));
    season_->clear();
    season_->addItems(entryPeriodItems());
    for (QComboBox* box : {code_, year_, season_})
        startEmpty(box);
}

void HistoryManagementWindow::search()
{
    list_->clear();
    rows_.clear();
    const std::optional<PeriodFilter> filter =
        historySearchFilter(code_->currentText(), year_->currentText(), season_->currentText());
    lastFilter_.reset();
    if (!filter) {
        ui_.message(HistoryTexts::incompleteDate());
        return;
    }
    lastFilter_ = filter;
    showFound(*filter);
}

void HistoryManagementWindow::showFound(const PeriodFilter& filter)
{
    list_->clear();
    rows_.clear();
    runCommand(ui_.errorReport(), [&] {
        for (const FoundPeriod& found : searchHistory(session_, filter)) {
            auto* row = new QTreeWidgetItem(list_, {found.period.code, found.period.year, found.monthRange});
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(0, Qt::Unchecked);
            row->setTextAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
            row->setData(0, Qt::UserRole, static_cast<int>(rows_.size()));
            rows_.push_back(found.period);
        }
    });
    // A whole taxpayer code beside its check box is wider than the classic column.
    list_->resizeColumnToContents(0);
    list_->setColumnWidth(0, std::max(list_->columnWidth(0), twips(1500)));
}

void HistoryManagementWindow::checkAll(bool checked)
{
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        list_->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void HistoryManagementWindow::deleteChecked()
{
    // The rows keep the periods as stored, so a period is deleted by its own values,
    // whatever its shown month range reads.
    std::vector<StoredPeriod> checked;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list_->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            checked.push_back(rows_.at(static_cast<size_t>(row->data(0, Qt::UserRole).toInt())));
    }
    if (deleteCheckedPeriods(session_, ui_, checked) > 0 && lastFilter_)
        showFound(*lastFilter_); // deleted periods leave the list; the others stay unchecked
}

} // namespace orlimet

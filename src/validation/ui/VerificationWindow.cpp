#include "VerificationWindow.h"

#include "common/ui/WindowFront.h"
#include "entry/ReportEntryContext.h"
#include "validation/ValidateModel.h"
#include "workbook/grid/F1Book.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>
#include "validation/ValidationTexts.h"

namespace orlimet {

namespace {

// The period an item of the list stands for, beside its text.
constexpr int kYearRole = Qt::UserRole;
constexpr int kSeasonRole = Qt::UserRole + 1;

QPlainTextEdit* messageBox(const QString& objectName, const QString& color, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(objectName);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; }").arg(color));
    return box;
}

QPushButton* button(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    return b;
}

} // namespace

QString VerificationWindow::BoxText::text() const
{
    QString t = edit->toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void VerificationWindow::BoxText::setText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    edit->setPlainText(t);
}

VerificationWindow::VerificationWindow(Session& session, UiServices& ui, ReportEntryContext& entry, QWidget* parent)
    : FormWindow(parent, ownedWindowFlags(Qt::WindowMaximizeButtonHint)), entry_(entry),
      controller_(session, ui, entry, forcedText_, advisoryText_)
{
    setObjectName(QStringLiteral("Form_Export"));
    setWindowTitle(QStringLiteral("数据验证"));
    build();
    resize(680, 540);
}

VerificationWindow::~VerificationWindow() = default;

void VerificationWindow::build()
{
    code_ = new QLabel(this);
    code_->setObjectName(QStringLiteral("nsrbm_value"));
    code_->setAutoFillBackground(true);
    code_->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #a0a0a0; padding: 1px 4px; }"));
    code_->setMinimumWidth(160);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(makeCaption(QStringLiteral("Label_his_nsr"), QStringLiteral("纳税人编码："), code_, this));
    codeRow->addWidget(code_);
    codeRow->addStretch(1);

    periods_ = new QListWidget(this);
    periods_->setObjectName(QStringLiteral("date_list"));
    periods_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    periods_->setStyleSheet(QStringLiteral("QListWidget { background: #ffffc0; }"));
    periods_->setMinimumHeight(110);
    auto* periodLabel = makeCaption(QStringLiteral("Label1"), QStringLiteral("选择所属期："), periods_, this);
    periodLabel->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    auto* verifyButton = button(QStringLiteral("Cmd_Export"), QStringLiteral("验证数据"), this);
    auto* exportButton = button(QStringLiteral("Command2"), QStringLiteral("导出校验信息"), this);
    auto* quitButton = button(QStringLiteral("Command1"), QStringLiteral("退出"), this);

    auto* listArea = new QGridLayout;
    listArea->addWidget(periodLabel, 0, 0);
    listArea->addWidget(periods_, 1, 0, 3, 1);
    listArea->addWidget(verifyButton, 1, 1);
    listArea->addWidget(exportButton, 2, 1);
    listArea->addWidget(quitButton, 3, 2, Qt::AlignBottom);
    listArea->setColumnStretch(0, 1);
    listArea->setColumnMinimumWidth(2, 90);

    forcedText_.edit = messageBox(QStringLiteral("text_wrong_mes"), QStringLiteral("red"), this);
    advisoryText_.edit = messageBox(QStringLiteral("text_warning_mes"), QStringLiteral("blue"), this);
    for (QPlainTextEdit* box : {forcedText_.edit, advisoryText_.edit})
        box->viewport()->installEventFilter(this);
    // Red is for what must be put right; the line saying all passed is no error.
    connect(forcedText_.edit, &QPlainTextEdit::textChanged, this, [this] {
        const bool passed = forcedText_.edit->toPlainText().trimmed() == ValidationTexts::allPassed();
        forcedText_.edit->setStyleSheet(
            QStringLiteral("QPlainTextEdit { color: %1; }").arg(passed ? QStringLiteral("#006400") : QStringLiteral("red")));
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(codeRow);
    layout->addLayout(listArea);
    layout->addWidget(makeCaption(QStringLiteral("Label3"), QStringLiteral("强制性(必须通过) 校验信息："), forcedText_.edit, this));
    layout->addWidget(forcedText_.edit, 1);
    layout->addWidget(makeCaption(QStringLiteral("Label2"), QStringLiteral("提示性(确认无误后可导出)校验信息："),
                            advisoryText_.edit, this));
    layout->addWidget(advisoryText_.edit, 1);

    // Focus on the list would make its first row current, which looks chosen but is not.
    verifyButton->setFocus();
    setTabOrder(verifyButton, exportButton);

    connect(verifyButton, &QPushButton::clicked, this, [this] { verify(VerificationController::Trigger::Button); });
    connect(periods_, &QListWidget::itemDoubleClicked, this,
            [this] { verify(VerificationController::Trigger::DoubleClick); });
    connect(exportButton, &QPushButton::clicked, this, [this] { controller_.exportMessages(); });
    connect(quitButton, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(quitButton);
}

void VerificationWindow::load()
{
    controller_.load();
    code_->setText(controller_.taxpayerCode());
    periods_->clear();
    for (const PeriodListItem& p : controller_.periodItems()) {
        auto* item = new QListWidgetItem(p.text, periods_);
        item->setData(kYearRole, p.period.year);
        item->setData(kSeasonRole, p.period.season);
    }
}

void VerificationWindow::verify(VerificationController::Trigger trigger)
{
    // The list gives focus a current row without choosing it: only a chosen current item counts.
    const QListWidgetItem* current = periods_->currentItem();
    std::optional<ReportPeriod> period;
    if (current && current->isSelected())
        period = ReportPeriod{current->data(kYearRole).toString(), current->data(kSeasonRole).toString()};
    controller_.verify(period, trigger);
}

void VerificationWindow::showMessageCell(const QString& line)
{
    if (!controller_.showMessageCell(line))
        return;
    // The grid scrolls to the cell as it is selected; then this window steps aside.
    moveClearOf(this, entry_.grid().currentCellScreenRect());
}

bool VerificationWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QPlainTextEdit* box : {forcedText_.edit, advisoryText_.edit}) {
            if (watched != box->viewport())
                continue;
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            showMessageCell(box->cursorForPosition(pos).block().text());
        }
    }
    return FormWindow::eventFilter(watched, event);
}

} // namespace orlimet

#include "ReportEntryWindow.h"

#include "common/ui/FlowLayout.h"
#include "common/ui/FormWindow.h"
#include "common/ui/WindowFront.h"
#include "common/UiServices.h"
#include "print/PrintTexts.h"
#include "workbook/NumberExpected.h"
#include "workbook/grid/F1Book.h"
#include "workbook/grid/GridView.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRect>
#include <QVBoxLayout>
#include "entry/EntryTexts.h"

namespace orlimet {

namespace {

QLabel* valueLabel(const QString& objectName, QWidget* parent)
{
    return makeValueLabel(objectName, parent, QStringLiteral("white"), 120);
}

QPushButton* button(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    return b;
}

void setBoxText(QComboBox* box, const QString& text)
{
    const QSignalBlocker block(box);
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}

} // namespace

ReportEntryWindow::ReportEntryWindow(Session& session, UiServices& ui, ReportEntryOpeners openers, QWidget* parent)
    : QWidget(parent), ui_(ui), openers_(std::move(openers)), grid_(new F1Book(this)), controller_(session, ui, grid_->workbook())
{
    setObjectName(QStringLiteral("main_form"));
    setWindowTitle(QStringLiteral("报表录入主界面"));
    resize(1024, 680);
    build();
    controller_.templateLoaded = [this] { finishGridSheets(); };
    controller_.fieldsChanged = [this] { pushFields(); };
    controller_.unsavedEditsChanged = [this](bool unsaved) {
        if (unsavedText)
            unsavedText(unsaved ? EntryTexts::unsavedMark() : QString());
    };
}

ReportEntryWindow::~ReportEntryWindow()
{
    for (auto& [name, window] : openWindows_)
        if (window)
            window->close();
}

void ReportEntryWindow::build()
{
    auto* top = new QGroupBox(QStringLiteral("纳税人信息"), this);
    top->setObjectName(QStringLiteral("Frame_Nsrxx"));
    taxpayerBox_ = new QComboBox(top);
    taxpayerBox_->setObjectName(QStringLiteral("Combo_Nsrbm"));
    taxpayerBox_->setMinimumWidth(200);
    taxpayerName_ = valueLabel(QStringLiteral("Label_Nsrmc_Value"), top);
    auto* topRow = new QHBoxLayout(top);
    topRow->addWidget(makeCaption(QStringLiteral("Label_Nsrbm"), QStringLiteral("纳税人编码："), taxpayerBox_, top));
    topRow->addWidget(taxpayerBox_);
    topRow->addSpacing(24);
    topRow->addWidget(makeCaption(QStringLiteral("Label_Nsrmc"), QStringLiteral("纳税人名称："), taxpayerName_, top));
    topRow->addWidget(taxpayerName_, 1);

    auto* period = new QGroupBox(QStringLiteral("报表信息"), this);
    period->setObjectName(QStringLiteral("Frame_Baobiao_Zl"));
    yearBox_ = new QComboBox(period);
    yearBox_->setObjectName(QStringLiteral("CB_Year"));
    yearBox_->setEditable(true);
    yearBox_->setInsertPolicy(QComboBox::NoInsert);
    periodBox_ = new QComboBox(period);
    periodBox_->setObjectName(QStringLiteral("CB_Season"));
    periodBox_->setEditable(true);
    periodBox_->setInsertPolicy(QComboBox::NoInsert);
    versionLabel_ = valueLabel(QStringLiteral("Label_Bb_Value"), period);
    versionLabel_->setMinimumWidth(80);
    auto* loadPrevious = button(QStringLiteral("Cmd_init_data"), QStringLiteral("加载上期数据"), period);
    auto* importExcel = button(QStringLiteral("Cmd_Import"), QStringLiteral("导入Excel报表"), period);
    auto* periodRow = new QHBoxLayout(period);
    periodRow->addWidget(makeCaption(QStringLiteral("Label3"), QStringLiteral("报表所属期："), yearBox_, period));
    periodRow->addWidget(yearBox_);
    periodRow->addWidget(makeCaption(QStringLiteral("Label7"), QStringLiteral("年"), nullptr, period));
    periodRow->addWidget(periodBox_);
    periodRow->addWidget(makeCaption(QStringLiteral("Label_Jd"), QStringLiteral("月"), periodBox_, period));
    // "月" alone says little to a screen reader: the box is the period's months.
    periodBox_->setAccessibleName(QStringLiteral("所属月份"));
    periodRow->addWidget(loadPrevious);
    periodRow->addWidget(importExcel);
    periodRow->addWidget(makeCaption(QStringLiteral("Label_Bb"), QStringLiteral("版本："), versionLabel_, period));
    periodRow->addWidget(versionLabel_);

    auto* paste = button(QStringLiteral("Command1"), QStringLiteral("粘贴(&D)"), this);
    auto* save = button(QStringLiteral("Cmd_Save"), QStringLiteral("保存"), this);
    auto* clear = button(QStringLiteral("Cmd_Clear"), QStringLiteral("清空"), this);
    auto* verify = button(QStringLiteral("cmd_yanzheng"), QStringLiteral("验证"), this);
    auto* saveAs = button(QStringLiteral("save_as"), QStringLiteral("另存为"), this);
    auto* exportExcel = button(QStringLiteral("cmd_export"), QStringLiteral("导出"), this);
    auto* preview = button(QStringLiteral("cmd_preview"), PrintTexts::preview(), this);
    auto* print = button(QStringLiteral("cmd_print"), PrintTexts::print(), this);
    auto* exportPdf = button(QStringLiteral("cmd_pdf"), PrintTexts::pdf(), this);
    auto* batch = button(QStringLiteral("Cmd_Batch"), QStringLiteral("批量校验与导出"), this);
    auto* analysis = button(QStringLiteral("cmd_analysis"), QStringLiteral("财务分析"), this);
    // The period frame and the buttons continue on the next line when the window is
    // narrow (a small screen, a large desktop font): nothing beyond the right edge.
    auto* commandRow = new FlowLayout;
    commandRow->addWidget(period);
    for (QPushButton* b : {paste, save, clear, verify, saveAs, exportExcel, preview, print, exportPdf, batch, analysis})
        commandRow->addWidget(b);

    grid_->setObjectName(QStringLiteral("F1Book1"));
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(buildMenu({{loadPrevious, {}},
                                  {importExcel, QKeySequence(Qt::CTRL | Qt::Key_I)},
                                  {nullptr, {}},
                                  {paste, QKeySequence(Qt::CTRL | Qt::Key_V)},
                                  {save, QKeySequence(Qt::CTRL | Qt::Key_S)},
                                  {clear, {}},
                                  {nullptr, {}},
                                  {verify, {}},
                                  {saveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                                  {exportExcel, QKeySequence(Qt::CTRL | Qt::Key_E)},
                                  {nullptr, {}},
                                  {preview, {}},
                                  {print, QKeySequence(Qt::CTRL | Qt::Key_P)},
                                  {exportPdf, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
                                  {nullptr, {}},
                                  {batch, {}},
                                  {analysis, {}}}));
    layout->addWidget(top);
    layout->addLayout(commandRow);
    layout->addWidget(grid_, 1);

    // The controller's fields are the one copy of what the boxes show: what the user
    // picks or types goes there at once; what the controller sets comes back through
    // pushFields with the boxes' signals blocked.
    connect(taxpayerBox_, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { controller_.fields().taxpayerCode = text; });
    connect(yearBox_, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { controller_.fields().yearText = text; });
    connect(periodBox_, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { controller_.fields().periodText = text; });
    connect(taxpayerBox_, &QComboBox::activated, this,
            [this] { controller_.chooseTaxpayer(controller_.fields().taxpayerCode); });
    for (QComboBox* box : {yearBox_, periodBox_}) {
        // Enter in the typing field would raise activated as if an item had been chosen.
        box->lineEdit()->installEventFilter(this);
        connect(box, &QComboBox::activated, this, [this] { controller_.choosePeriod(); });
    }
    connect(loadPrevious, &QPushButton::clicked, this, [this] { controller_.loadPrevious(); });
    connect(save, &QPushButton::clicked, this, [this] {
        controller_.save();
        if (controller_.takeSaveWantsCell())
            grid_->setFocus(Qt::OtherFocusReason);
    });
    connect(clear, &QPushButton::clicked, this, [this] { controller_.clear(); });
    connect(paste, &QPushButton::clicked, this, [this] { pasteIntoGrid(); });
    const std::pair<QPushButton*, const ReportEntryOpeners::Opener*> openerButtons[] = {
        {importExcel, &openers_.import}, {verify, &openers_.verification}, {saveAs, &openers_.saveAs},
        {exportExcel, &openers_.excelExport}, {batch, &openers_.batch}, {analysis, &openers_.analysis}};
    for (const auto& pair : openerButtons) {
        QPushButton* pressed = pair.first;
        const ReportEntryOpeners::Opener* open = pair.second;
        connect(pressed, &QPushButton::clicked, this, [this, pressed, open] { openWindow(pressed->objectName(), *open); });
    }
    connect(preview, &QPushButton::clicked, this, [this] { runCommand(openers_.preview); });
    connect(print, &QPushButton::clicked, this, [this] { runCommand(openers_.print); });
    connect(exportPdf, &QPushButton::clicked, this, [this] { runCommand(openers_.exportPdf); });
    connect(grid_, &F1Book::KeyDown, this, &ReportEntryWindow::onKeyDown);
    auto* copyAction = new QAction(QStringLiteral("复制"), this);
    copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(copyAction, &QAction::triggered, this, [this] {
        if (const QString text = grid_->SelectionCopyText(); !text.isEmpty())
            ui_.setClipboardText(text);
    });
    auto* pasteAction = new QAction(QStringLiteral("粘贴"), this);
    connect(pasteAction, &QAction::triggered, this, [this] { pasteIntoGrid(); });
    grid_->addContextAction(copyAction);
    grid_->addContextAction(pasteAction);
    connect(grid_, &F1Book::EditRefused, this, [this] {
        if (statusText)
            statusText(EntryTexts::protectedCell());
    });
    connect(grid_, &F1Book::MouseAction, this, [this] {
        showSelectionSum();
        selectionMoved();
    });
    connect(grid_, &F1Book::SelectionChanged, this, [this] { selectionMoved(); });
    // The sum follows every change of a selected cell, undo and redo included.
    QAbstractItemModel* model = grid_->view()->model();
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br) {
                cellsChanged(tl.row() + 1, tl.column() + 1, br.row() + 1, br.column() + 1);
            });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (sumShown_)
            showSelectionSum();
    });
}

void ReportEntryWindow::pasteIntoGrid()
{
    controller_.paste(grid_->SelectionText());
    grid_->setFocus(Qt::OtherFocusReason);
    // The sum of the selection as it is after the paste, not before.
    if (sumShown_)
        showSelectionSum();
}

void ReportEntryWindow::showSelectionSum()
{
    sumShown_ = true;
    numberWarned_ = false;
    if (statusText)
        statusText(controller_.selectionSum(grid_->SelectionText()));
}

void ReportEntryWindow::selectionMoved()
{
    const QModelIndex cur = grid_->view()->currentIndex();
    const Workbook& wb = grid_->workbook();
    if (cur.isValid() && isTextWhereNumberExpected(wb, wb.activeSheet(), cur.row() + 1, cur.column() + 1)) {
        sumShown_ = false;
        numberWarned_ = true;
        warnedCell_ = QPoint(cur.column() + 1, cur.row() + 1);
        if (statusText)
            statusText(EntryTexts::numberExpected());
    } else if (sumShown_) {
        showSelectionSum();
    } else if (numberWarned_) {
        numberWarned_ = false; // no longer true of the cell the cursor is on
        if (statusText)
            statusText(QString());
    }
}

void ReportEntryWindow::cellsChanged(int top, int left, int bottom, int right)
{
    const Workbook& wb = grid_->workbook();
    const int sheet = wb.activeSheet();
    // Typing or pasting text into an amount cell is told at once, not at verification.
    if (qint64(bottom - top + 1) * (right - left + 1) <= 10000)
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c)
                if (isTextWhereNumberExpected(wb, sheet, r, c)) {
                    sumShown_ = false;
                    numberWarned_ = true;
                    warnedCell_ = QPoint(c, r);
                    if (statusText)
                        statusText(EntryTexts::numberExpected());
                    return;
                }
    if (numberWarned_) {
        // The text was put right (or undone): the warning no longer holds.
        const QRect changed(QPoint(left, top), QPoint(right, bottom));
        if (changed.contains(warnedCell_)
            && !isTextWhereNumberExpected(wb, sheet, warnedCell_.y(), warnedCell_.x())) {
            numberWarned_ = false;
            if (statusText)
                statusText(QString());
        }
        return;
    }
    if (!sumShown_)
        return;
    for (const CellRange& a : grid_->selectedAreas())
        if (a.top <= bottom && top <= a.bottom && a.left <= right && left <= a.right) {
            showSelectionSum();
            return;
        }
}

void ReportEntryWindow::load()
{
    {
        const QSignalBlocker a(yearBox_), b(periodBox_);
        yearBox_->addItems(controller_.yearItems());
        periodBox_->addItems(entryPeriodItems());
        yearBox_->setCurrentIndex(-1);
        periodBox_->setCurrentIndex(-1);
    }
    controller_.open();
    grid_->ViewOptionA(true);
    grid_->ViewOptionB(true);
    grid_->ViewOptionB(false);
    grid_->SheetTabsMode(1);
    grid_->ViewOptionC(false);
    // After a login: what a crash or a kill left unsaved last time.
    controller_.offerRecovery();
}

// Every button of the window is also a menu item, with a shortcut for the frequent
// ones: reachable from the keyboard, and when a button should ever be out of sight.
QMenuBar* ReportEntryWindow::buildMenu(const std::vector<std::pair<QPushButton*, QKeySequence>>& commands)
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("entry_menu"));
    bar->setNativeMenuBar(false);
    QMenu* menu = bar->addMenu(QStringLiteral("报表(&R)"));
    menu->setObjectName(QStringLiteral("menu_report"));
    for (const auto& command : commands) {
        QPushButton* button = command.first; // a named variable: lambdas cannot capture bindings in C++17
        const QKeySequence& keys = command.second;
        if (!button) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(button->text());
        action->setObjectName(QStringLiteral("action_") + button->objectName());
        action->setShortcut(keys);
        // Only while the person works in this window, never from another one.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, button, [button] {
            if (button->isEnabled())
                button->click();
        });
        if (!keys.isEmpty())
            button->setToolTip(QStringLiteral("%1 (%2)").arg(QString(button->text()).remove(QLatin1Char('&')),
                                                             keys.toString(QKeySequence::NativeText)));
    }
    return bar;
}

QAction* ReportEntryWindow::commandAction(const QString& buttonObjectName) const
{
    return findChild<QAction*>(QStringLiteral("action_") + buttonObjectName);
}

void ReportEntryWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->installEventFilter(this);
    } else if (event->type() == QEvent::WindowStateChange) {
        keepMaximized();
    }
}

bool ReportEntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && watched == parentWidget())
        keepMaximized();
    if (event->type() == QEvent::KeyPress
        && (watched == yearBox_->lineEdit() || watched == periodBox_->lineEdit())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Restored or minimised, the window goes back to maximized, once its frame has finished
// the state change it is in.
void ReportEntryWindow::keepMaximized()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            QWidget* frame = isWindow() ? static_cast<QWidget*>(this) : qobject_cast<QMdiSubWindow*>(parentWidget());
            if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && !sub->mdiArea())
                return; // being taken out of the main window
            if (frame && frame->isVisible() && !frame->isMaximized())
                frame->showMaximized();
        },
        Qt::QueuedConnection);
}

void ReportEntryWindow::pushFields()
{
    const EntryFields& f = controller_.fields();
    QStringList items;
    for (int i = 0; i < taxpayerBox_->count(); ++i)
        items << taxpayerBox_->itemText(i);
    if (items != f.taxpayerCodes) {
        const QSignalBlocker block(taxpayerBox_);
        taxpayerBox_->clear();
        taxpayerBox_->addItems(f.taxpayerCodes);
    }
    setBoxText(taxpayerBox_, f.taxpayerCode);
    taxpayerName_->setText(f.taxpayerName);
    setBoxText(yearBox_, f.yearText);
    setBoxText(periodBox_, f.periodText);
    versionLabel_->setText(f.versionLabel);
}

void ReportEntryWindow::finishGridSheets()
{
    grid_->ZoomPercent(70);
    const int n = grid_->SheetCount();
    for (int i = 1; i <= n; ++i) {
        grid_->ActiveSheet(i);
        grid_->ViewOptionD(false);
        grid_->AccentColor(0, 255, 255);
        grid_->ZoomPercent(70);
        grid_->ViewOptionC(false);
    }
    grid_->ActiveSheet(1);
}

void ReportEntryWindow::onKeyDown(int& keyCode, int shift)
{
    controller_.noteTyping();
    // Copy goes through the dialog seam, as paste does.
    if (!applyEntryKeyRules(keyCode, shift))
        return;
    if (const QString text = grid_->SelectionCopyText(); !text.isEmpty())
        ui_.setClipboardText(text);
}

void ReportEntryWindow::openWindow(const QString& buttonObjectName, const ReportEntryOpeners::Opener& opener)
{
    QPointer<QWidget>& open = openWindows_[buttonObjectName];
    if (open) {
        open->close();
        open->deleteLater();
        open.clear();
    }
    if (!opener) {
        ui_.information(UiTexts::notProvided());
        return;
    }
    if (QWidget* w = opener(*this)) {
        open = w;
        bringToFront(w);
    }
}

void ReportEntryWindow::runCommand(const ReportEntryOpeners::Command& command)
{
    if (command)
        command(*this);
    else
        ui_.information(UiTexts::notProvided());
}

void ReportEntryWindow::showStatusText(const QString& text)
{
    if (statusText)
        statusText(text);
}

QWidget* ReportEntryWindow::openedWindow(const QString& buttonObjectName) const
{
    const auto it = openWindows_.find(buttonObjectName);
    return it == openWindows_.end() ? nullptr : it->second.data();
}

// ---- ReportEntryContext ----

QString ReportEntryWindow::taxpayerCode() const { return controller_.fields().taxpayerCode; }
QString ReportEntryWindow::taxpayerName() const { return controller_.fields().taxpayerName; }
QString ReportEntryWindow::yearText() const { return controller_.fields().yearText; }
QString ReportEntryWindow::periodText() const { return controller_.fields().periodText; }
QString ReportEntryWindow::versionLabel() const { return controller_.fields().versionLabel; }

void ReportEntryWindow::setYearText(const QString& year)
{
    controller_.fields().yearText = year;
    setBoxText(yearBox_, year);
}

void ReportEntryWindow::setPeriodText(const QString& period)
{
    controller_.fields().periodText = period;
    setBoxText(periodBox_, period);
}

void ReportEntryWindow::setVersionLabel(const QString& label)
{
    controller_.fields().versionLabel = label;
    versionLabel_->setText(label);
}

bool ReportEntryWindow::loadTemplateForVersion(const QString& label)
{
    return controller_.loadTemplateForVersion(label);
}

void ReportEntryWindow::restoreStoredPeriod(const QString& code, const ReportPeriod& period)
{
    controller_.restoreStoredPeriod(code, period);
}

void ReportEntryWindow::restoreDropDowns()
{
    controller_.restoreDropDownsCellByCell();
}

bool ReportEntryWindow::showStoredPeriod(const QString& code, const ReportPeriod& period)
{
    return controller_.showStoredPeriod(code, period);
}

bool ReportEntryWindow::selectTaxpayer(const QString& code)
{
    const int index = taxpayerBox_->findText(code, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    {
        const QSignalBlocker block(taxpayerBox_);
        taxpayerBox_->setCurrentIndex(index);
    }
    controller_.chooseTaxpayer(code);
    return true;
}

} // namespace orlimet

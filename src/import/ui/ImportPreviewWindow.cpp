#include "ImportPreviewWindow.h"

#include <algorithm>

#include "common/ui/WindowFront.h"
#include "data/Session.h"
#include "import/ImportController.h"
#include "workbook/CellAddress.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include "import/ImportTexts.h"

namespace orlimet {

namespace {

QString amountText(double v)
{
    static const QLocale grouped(QLocale::Chinese, QLocale::China);
    return grouped.toString(v, 'f', 2);
}

QString fileRowText(int row)
{
    return QStringLiteral("第%1行").arg(row);
}

// "相差 100.00（文件 1,000.00，导入后 900.00）": the difference first, where a narrow
// column still shows it.
QString differenceText(const TotalDifference& d)
{
    return QStringLiteral("相差 %1（文件 %2，导入后 %3）")
        .arg(amountText(d.difference()), amountText(d.fileValue), amountText(d.gridValue));
}

QTreeWidgetItem* group(QTreeWidget* tree, const QString& caption, int count)
{
    auto* item = new QTreeWidgetItem(tree, {QStringLiteral("%1（%2）").arg(caption).arg(count)});
    item->setFirstColumnSpanned(true);
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
    item->setExpanded(count > 0);
    return item;
}

QTreeWidget* sheetList(const SheetImportPlan& s, QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("list_") + s.templateSheet);
    tree->setColumnCount(5);
    tree->setHeaderLabels({QStringLiteral("行次"), QStringLiteral("项目"), QStringLiteral("列"),
                           QStringLiteral("数值 / 原因"), QStringLiteral("文件中的位置")});
    tree->setAccessibleName(s.templateSheet);
    tree->setRootIsDecorated(true);
    tree->setUniformRowHeights(true);
    tree->setAlternatingRowColors(true);

    if (!s.notes.isEmpty()) {
        QTreeWidgetItem* g = group(tree, ImportTexts::notesGroup(), int(s.notes.size()));
        for (const QString& n : s.notes) {
            auto* item = new QTreeWidgetItem(g, {n});
            item->setFirstColumnSpanned(true);
        }
    }
    if (!s.fileSheet.isEmpty()) {
        QTreeWidgetItem* g = group(tree, ImportTexts::matchedGroup(), int(s.matched.size()));
        for (const MatchedLine& m : s.matched)
            for (const ImportCell& c : m.cells) {
                auto* item = new QTreeWidgetItem(g, {m.lineNumber, m.label, c.heading, amountText(c.value),
                                                     cellName(m.fileRow, c.fileColumn)});
                item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
            }
        g = group(tree, ImportTexts::emptyGroup(), int(s.leftEmpty.size()));
        for (const EmptyLine& e : s.leftEmpty)
            new QTreeWidgetItem(g, {e.lineNumber, e.label, QString(), e.reason, QString()});
        if (!s.differences.empty()) {
            g = group(tree, ImportTexts::differenceGroup(), int(s.differences.size()));
            for (const TotalDifference& d : s.differences) {
                auto* item = new QTreeWidgetItem(g, {d.lineNumber, d.label, d.heading, differenceText(d),
                                                     cellName(d.fileRow, d.fileColumn)});
                item->setForeground(3, QColor(0xB0, 0x00, 0x00));
                item->setToolTip(3, item->text(3));
                for (const QString& row : d.unmatchedRows) {
                    auto* why = new QTreeWidgetItem(item, {QStringLiteral("未匹配的行：") + row});
                    why->setFirstColumnSpanned(true);
                }
                item->setExpanded(true);
            }
        }
        g = group(tree, ImportTexts::unusedGroup(), int(s.unused.size()));
        for (const UnusedRow& u : s.unused) {
            QStringList amounts;
            for (const RowAmount& a : u.amounts)
                amounts << QStringLiteral("%1 %2").arg(a.heading, amountText(a.value));
            auto* item = new QTreeWidgetItem(g, {u.lineNumber, u.label, QString(), u.reason, fileRowText(u.fileRow)});
            if (!amounts.isEmpty()) {
                item->setText(3, u.reason + QStringLiteral("：") + amounts.join(QStringLiteral("，")));
                item->setToolTip(3, item->text(3));
            }
        }
        g = group(tree, ImportTexts::unreadGroup(), int(s.unread.size()));
        for (const UnreadValue& u : s.unread)
            new QTreeWidgetItem(g, {u.lineNumber, u.label, u.heading, u.text, cellName(u.fileRow, u.fileColumn)});
    }
    tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    // Three-digit line numbers whole, below the sheet's branch indentation, at any font size.
    tree->setColumnWidth(0, std::max(60, tree->indentation() + tree->fontMetrics().horizontalAdvance(QStringLiteral("8888")) + 24));
    tree->setColumnWidth(1, 330);
    tree->setColumnWidth(2, 90);
    tree->setColumnWidth(3, 180);
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
    return tree;
}

} // namespace

ImportPreviewWindow::ImportPreviewWindow(ImportPlan plan, QWidget* parent)
    : FormWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      plan_(std::move(plan))
{
    setObjectName(QStringLiteral("Form_Import"));
    setWindowTitle(QStringLiteral("导入Excel报表 - 预览"));
    // The plan names cells of the template shown now: no other command runs meanwhile.
    setWindowModality(Qt::WindowModal);

    QStringList summary;
    summary << QStringLiteral("文件：%1").arg(plan_.filePath);
    summary << QStringLiteral("将导入 %1 个数值。请核对后按“确定”写入报表（只写入可填写的单元格），按“取消”不做任何改动。")
                   .arg(plan_.cellCount());
    if (const int differences = plan_.differenceCount())
        summary << QStringLiteral("注意：导入后有 %1 个合计与文件中的合计不符，见各表的“%2”。")
                       .arg(differences)
                       .arg(ImportTexts::differenceGroup());
    summary << plan_.notes;
    auto* heading = new QLabel(summary.join(QLatin1Char('\n')), this);
    heading->setObjectName(QStringLiteral("Label_Summary"));
    heading->setWordWrap(true);
    heading->setTextInteractionFlags(Qt::TextSelectableByMouse);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("Tab_Sheets"));
    int firstWithValues = -1;
    for (const SheetImportPlan& s : plan_.sheets) {
        const QString title = s.fileSheet.isEmpty()
            ? QStringLiteral("%1（不导入）").arg(s.templateSheet)
            : QStringLiteral("%1（%2 个数值）").arg(s.templateSheet).arg(s.cellCount());
        auto* page = new QWidget(tabs_);
        auto* source = new QLabel(s.fileSheet.isEmpty()
                                      ? QStringLiteral("本表不导入。")
                                      : QStringLiteral("来自文件中的工作表“%1”，%2。")
                                            .arg(s.fileSheet, s.byLineNumber ? QStringLiteral("按行次匹配")
                                                                             : QStringLiteral("按项目名称匹配")),
                                  page);
        source->setObjectName(QStringLiteral("Label_Source"));
        QTreeWidget* list = sheetList(s, page);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(4, 4, 4, 4);
        pageLayout->addWidget(source);
        pageLayout->addWidget(list, 1);
        page->setFocusProxy(list);
        const int index = tabs_->addTab(page, title);
        if (firstWithValues < 0 && s.cellCount() > 0)
            firstWithValues = index;
    }
    if (firstWithValues >= 0)
        tabs_->setCurrentIndex(firstWithValues);

    auto* ok = makeButton(QStringLiteral("Cmd_OK"), QStringLiteral("确定"), this);
    auto* cancel = makeButton(QStringLiteral("Cmd_Cancel"), QStringLiteral("取消"), this);
    setDefaultButton(ok);
    setCancelButton(cancel);
    connect(ok, &QPushButton::clicked, this, &ImportPreviewWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);
    resize(860, 560);
    // Ctrl+Tab and Ctrl+PgDown turn the sheets from wherever the focus is, the list included.
    auto turn = [this](int step) {
        const int n = tabs_->count();
        if (n > 0) {
            tabs_->setCurrentIndex((tabs_->currentIndex() + step + n) % n);
            tabs_->currentWidget()->setFocus(Qt::TabFocusReason);
        }
    };
    for (const QKeySequence& next : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        connect(new QShortcut(next, this), &QShortcut::activated, this, [turn] { turn(1); });
    for (const QKeySequence& previous :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(previous, this), &QShortcut::activated, this, [turn] { turn(-1); });
    setTabOrder(tabs_->currentWidget(), ok);
    setTabOrder(ok, cancel);
}

void ImportPreviewWindow::showEvent(QShowEvent* event)
{
    // Over the middle of the window it was opened from.
    if (!placed_ && parentWidget()) {
        placed_ = true;
        centreOverOwner(this);
    }
    FormWindow::showEvent(event);
    if (QWidget* list = tabs_->currentWidget())
        list->setFocus(Qt::ActiveWindowFocusReason);
}

void ImportPreviewWindow::accept()
{
    const int written = apply ? apply(plan_) : 0;
    if (statusText)
        statusText(importedStatusText(written));
    close();
}

} // namespace orlimet

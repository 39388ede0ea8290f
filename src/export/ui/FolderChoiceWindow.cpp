#include "FolderChoiceWindow.h"

#include "common/ui/WindowFront.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orlimet {

FolderChoiceWindow::FolderChoiceWindow(const QString& objectName, const QString& caption,
                                       const QString& folderLabel, const QString& actionText, QWidget* parent)
    : FormWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(objectName);
    setWindowTitle(caption);

    auto* label = new QLabel(folderLabel, this);
    label->setObjectName(QStringLiteral("Label1"));
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("text_import_path"));
    path_->setEnabled(false);
    path_->setMinimumWidth(320);
    label->setBuddy(path_);
    nameByCaption(path_, folderLabel);
    choose_ = new QPushButton(QStringLiteral("选择路径.."), this);
    choose_->setObjectName(QStringLiteral("Cmd_Choose"));
    action_ = new QPushButton(actionText, this);
    action_->setObjectName(QStringLiteral("Cmd_Export"));
    quit_ = new QPushButton(QStringLiteral("退出"), this);
    quit_->setObjectName(QStringLiteral("b_quit"));

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(label);
    folderRow->addWidget(path_, 1);
    folderRow->addWidget(choose_);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(action_);
    buttonRow->addWidget(quit_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addStretch(1);
    layout->addLayout(folderRow);
    layout->addStretch(1);
    layout->addLayout(buttonRow);

    connect(quit_, &QPushButton::clicked, this, &QWidget::close);
    setDefaultButton(action_);
    setCancelButton(quit_);
    choose_->setFocus(); // the path box takes no typing: choosing is the first step
    setFixedSize(sizeHint().expandedTo(QSize(520, 170)));
}

void FolderChoiceWindow::showEvent(QShowEvent* event)
{
    // Over the middle of the window it was opened from, not wherever the desktop puts it.
    if (!placed_ && parentWidget()) {
        placed_ = true;
        centreOverOwner(this);
    }
    FormWindow::showEvent(event);
}

} // namespace orlimet

#include "PasswordWindow.h"

#include "app/AccountFlows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace orlimet {

PasswordWindow::PasswordWindow(Session& session, UiServices& ui, QWidget* parent)
    : FormWindow(parent), session_(session), ui_(ui)
{
    setObjectName(QStringLiteral("change_psw_form"));
    setWindowTitle(QStringLiteral("修改密码"));

    name_ = new QLabel;
    name_->setObjectName(QStringLiteral("lab_name"));
    old_ = makePasswordBox(QStringLiteral("txtold"));
    new_ = makePasswordBox(QStringLiteral("txtnew"));
    second_ = makePasswordBox(QStringLiteral("txtsec"));
    for (QLineEdit* box : {old_, new_, second_})
        box->setMinimumWidth(180);

    auto* fields = new QGridLayout;
    addLabelledRow(fields, 0, QStringLiteral("用 户 名"), name_);
    addLabelledRow(fields, 1, QStringLiteral("旧 密 码"), old_);
    addLabelledRow(fields, 2, QStringLiteral("新 密 码"), new_);
    addLabelledRow(fields, 3, QStringLiteral("确定密码"), second_);

    auto* ok = makeButton(QStringLiteral("b_ok"), QStringLiteral("确定"), this);
    auto* quit = makeButton(QStringLiteral("Command2"), QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    setDefaultButton(ok);
    setCancelButton(quit);
    old_->setFocus();
    connect(ok, &QPushButton::clicked, this, [this] { submit(); });
    connect(quit, &QPushButton::clicked, this, [this] {
        // Inside the main window the child frame goes with it.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        else
            close();
    });
}

void PasswordWindow::setUserName(const QString& name)
{
    name_->setText(name);
}

void PasswordWindow::submit()
{
    switch (submitPasswordChange(session_, ui_, old_->text(), new_->text(), second_->text())) {
    case PasswordChangeResult::WrongOld:
        old_->clear();
        new_->clear();
        second_->clear();
        old_->setFocus(Qt::OtherFocusReason); // where the next try starts
        break;
    case PasswordChangeResult::Changed:
        old_->clear();
        new_->clear();
        second_->clear();
        break;
    case PasswordChangeResult::Mismatch:
        new_->clear();
        second_->clear();
        break;
    case PasswordChangeResult::NoUser:
    case PasswordChangeResult::Empty:
    case PasswordChangeResult::Failed:
        break;
    }
}

} // namespace orlimet

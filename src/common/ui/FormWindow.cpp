#include "FormWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

namespace orlimet {

namespace {

// Windows of their own are dialogs to a screen reader; a plain widget would be a "filler".
QAccessibleInterface* formWindowAccessible(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (className == QLatin1String("orlimet::FormWindow") && widget && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    return nullptr;
}

} // namespace

FormWindow::FormWindow(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    static const bool installed = [] {
        QAccessible::installFactory(formWindowAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void FormWindow::setDefaultButton(QPushButton* button)
{
    if (defaultButton_)
        defaultButton_->setDefault(false);
    defaultButton_ = button;
    if (button)
        button->setDefault(true);
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on a button presses that button, as Space does; elsewhere (a text field)
    // it presses the window's default button.
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (plain && enter && focused && focused->isEnabled() && focused->isVisible() && focused->window() == window()
        && isAncestorOf(focused)) {
        focused->click();
        return;
    }
    if (plain && enter && defaultButton_ && defaultButton_->isEnabled()) {
        defaultButton_->click();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        // Esc is "close" wherever there is nothing to cancel: the window goes, through
        // its close event, so any question about unsaved work is still asked.
        if (cancelButton_ && cancelButton_->isEnabled()) {
            cancelButton_->click();
            return;
        }
        if (!cancelButton_) {
            auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
            if (frame || isWindow()) {
                (frame ? static_cast<QWidget*>(frame) : this)->close();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}


void nameByCaption(QWidget* field, const QString& caption)
{
    // The spaces that line captions up ("版    本：") are no part of the words.
    QString name = QString(caption).remove(QChar(0xFF1A)).remove(QLatin1Char(':')).simplified();
    if (name.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))))
        name.remove(QLatin1Char(' '));
    // A label showing a value is read by its value; its caption says what the value is.
    if (qobject_cast<QLabel*>(field))
        field->setAccessibleDescription(name);
    else
        field->setAccessibleName(name);
}

QLabel* addLabelledRow(QGridLayout* grid, int row, const QString& labelText, QWidget* field)
{
    auto* label = new QLabel(labelText);
    label->setBuddy(field);
    nameByCaption(field, labelText);
    grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(field, row, 1);
    return label;
}

QLineEdit* makePasswordBox(const QString& objectName)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return edit;
}

QLabel* makeCaption(const QString& objectName, const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    if (buddy) {
        l->setBuddy(buddy);
        nameByCaption(buddy, text);
    }
    return l;
}

QLabel* makeValueLabel(const QString& objectName, QWidget* parent, const QString& background, int minimumWidth)
{
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setAutoFillBackground(background != QLatin1String("transparent"));
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid #a0a0a0; padding: 1px 4px; }")
                         .arg(background));
    l->setMinimumWidth(minimumWidth);
    return l;
}

QPushButton* makeButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

void fixFrameAndCenter(QWidget* window)
{
    window->setWindowFlags((window->windowFlags() | Qt::Window | Qt::MSWindowsFixedSizeDialogHint
                            | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
                           & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    window->adjustSize();
    window->setFixedSize(window->sizeHint().expandedTo(window->minimumSizeHint()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

void paintBackground(QWidget* window)
{
    QLinearGradient gradient(0, 0, 0, 400);
    gradient.setColorAt(0.0, QColor(0xE8, 0xF1, 0xFB));
    gradient.setColorAt(1.0, QColor(0xC9, 0xDD, 0xF2));
    QPalette pal = window->palette();
    pal.setBrush(QPalette::Window, QBrush(gradient));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
}

} // namespace orlimet

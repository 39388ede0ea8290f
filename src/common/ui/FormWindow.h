#pragma once
// Small pieces every window of the program uses: a default button pressed by Enter
// and a cancel button pressed by Esc, labelled fields whose label is their buddy and
// accessible name, a fixed frame centred on the screen, and the background.
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orlimet {

class FormWindow : public QWidget {
    Q_OBJECT

public:
    explicit FormWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void setDefaultButton(QPushButton* button);
    QPushButton* defaultButton() const { return defaultButton_; }
    void setCancelButton(QPushButton* button) { cancelButton_ = button; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* defaultButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

// Adds "label  field" as a row of the grid; the label names the field for screen readers.
// The accessible name (or, for a label showing a value, the description) from the
// caption beside the field, without its colon.
void nameByCaption(QWidget* field, const QString& caption);
// A caption label for the field beside it: its buddy (Alt+key), and the field named by it.
QLabel* makeCaption(const QString& objectName, const QString& text, QWidget* buddy, QWidget* parent);
QLabel* addLabelledRow(QGridLayout* grid, int row, const QString& labelText, QWidget* field);
// The background of read-only fields: value labels, the history list, fixed choices.
inline QString paleYellow() { return QStringLiteral("#ffffe1"); }
// A framed label that shows a value (a code, a name, a version) beside its caption.
// background: a colour, or "transparent" to show the window behind it.
QLabel* makeValueLabel(const QString& objectName, QWidget* parent, const QString& background, int minimumWidth);
// A text box that shows each character as "*".
QLineEdit* makePasswordBox(const QString& objectName);
QPushButton* makeButton(const QString& objectName, const QString& text, QWidget* parent);
// Fixed size from the layout, no minimise or maximise box, centred on the screen.
void fixFrameAndCenter(QWidget* window);
// The soft picture behind the login, registration and taxpayer windows.
void paintBackground(QWidget* window);

} // namespace orlimet

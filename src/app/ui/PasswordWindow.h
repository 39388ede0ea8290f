#pragma once
// The password window change_psw_form, shown inside the main window.
#include "common/ui/FormWindow.h"

class QLabel;
class QLineEdit;

namespace orlimet {

class Session;
class UiServices;

class PasswordWindow : public FormWindow {
    Q_OBJECT

public:
    PasswordWindow(Session& session, UiServices& ui, QWidget* parent = nullptr);

    void setUserName(const QString& name);
    // Handler of b_ok.
    void submit();

private:
    Session& session_;
    UiServices& ui_;
    QLabel* name_;
    QLineEdit* old_;
    QLineEdit* new_;
    QLineEdit* second_;
};

} // namespace orlimet

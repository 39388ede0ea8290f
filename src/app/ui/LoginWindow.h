#pragma once
// The login window login_form and the registration window register_form.
#include "common/ui/FormWindow.h"

#include <QPointer>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace orlimet {

class AppController;
class RegisterWindow;

class LoginWindow : public FormWindow {
    Q_OBJECT

public:
    explicit LoginWindow(AppController& app);
    ~LoginWindow() override;

    // Empties the password box, opens a fresh connection and fills the name list.
    void load();
    // load() once the window has been painted: at program start the person sees the
    // window at once, and the data file's key derivation and checks come after.
    void loadAfterFirstPaint() { loadAfterPaint_ = true; }
    void setUserName(const QString& name);
    RegisterWindow* registerWindow() const { return register_; }

    // Handlers of b_login and b_register.
    void login();
    void openRegistration();
    // From the registration window's "返回".
    void backFromRegistration();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AppController& app_;
    QComboBox* names_;
    QLineEdit* password_;
    QPointer<RegisterWindow> register_;
    bool loadAfterPaint_ = false;
};

class RegisterWindow : public FormWindow {
    Q_OBJECT

public:
    RegisterWindow(AppController& app, LoginWindow& login);

    // Empties the boxes and chooses "普通纳税人".
    void load();
    void clearBoxes();
    void submit();

private:
    AppController& app_;
    LoginWindow& login_;
    QLineEdit* name_;
    QLineEdit* password_;
    QLineEdit* confirmation_;
    QRadioButton* ordinary_;
    QRadioButton* officer_;
};

} // namespace orlimet

#pragma once
// The main window MainForm: a frame of child windows, the menus, and the status bar
// StatusBar1 (operator, activity text, date, NUM, CAPS).
//
// Windows built elsewhere plug in without changes here: the shell sets a menu item's
// action, which replaces the item's default (which shows nothing), and the factory of
// the report entry window. Status texts of the items are set before any action runs.
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>

class QMenu;

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace orlimet {

class AppController;
class PasswordWindow;
class ReportEntryContext;
class Session;
class UiServices;

class MainForm : public QMainWindow {
    Q_OBJECT

public:
    using MenuAction = std::function<void(MainForm&)>;
    // The report entry window and what the other windows may use of it (nullptr for a
    // stand-in without one).
    struct ReportEntry {
        QWidget* window = nullptr;
        ReportEntryContext* context = nullptr;
    };
    using ReportEntryFactory = std::function<ReportEntry(MainForm&)>;
    // One member per menu item that a window of another folder serves.
    struct Hooks {
        MenuAction historyManagement; // "管理历史数据"
        MenuAction historyViewer;     // "查看历史报表"
        MenuAction batch;             // "批量校验与导出"
        MenuAction analysis;          // "财务分析"
        MenuAction versionSetting;    // "报表版本设置"
        MenuAction backup;            // "数据备份"
        MenuAction restore;           // "数据恢复"
        MenuAction manualHelp;        // "操作帮助"
        MenuAction fillingHelp;       // "填报说明"
        // Makes the report entry window main_form (parented by the caller).
        ReportEntryFactory reportEntry;
    };

    MainForm(AppController& app, const Hooks& hooks);
    ~MainForm() override;

    AppController& app() { return app_; }
    Session& session();
    UiServices& ui();

    // The menu item with this text; nullptr when there is none.
    QAction* menuItem(const QString& text) const;
    // This window's copy of the hooks; a change applies from the next use.
    Hooks& hooks() { return hooks_; }

    QMdiArea* mdiArea() const { return mdi_; }
    // Puts a window inside the main window and shows it in front, with the focus.
    QMdiSubWindow* showChild(QWidget* window);
    // Puts a window inside without showing it.
    QMdiSubWindow* addChild(QWidget* window);
    // The same for a window of fixed size whose frame has only a close box.
    QMdiSubWindow* addFixedChild(QWidget* window);

    // The report entry window; when it is closed and load is true it is made, hidden.
    QWidget* reportEntryWindow(bool load = true);
    // The same window as the other windows use it; nullptr when there is none.
    ReportEntryContext* reportEntry(bool load = true);
    void showReportEntryWindow();
    void closeReportEntryWindow();

    PasswordWindow* showPasswordWindow();

    // Panel 2 of the status bar.
    void setStatusText(const QString& text);
    QString statusText() const;
    QString operatorText() const;
    // The panel that says "未保存" while the report entry window holds unsaved edits.
    void setUnsavedText(const QString& text);
    QString unsavedText() const;
    // Reflects the lock keys in the NUM and CAPS panels.
    void setLockIndicators(bool numLock, bool capsLock);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    // 帮助 → 关于 Orlimet.
    void showAbout();
    void buildStatusBar();
    QAction* addItem(QMenu* menu, const QString& text, const QString& statusText,
                     MenuAction Hooks::*hook, std::function<void()> builtIn = {});
    void runItem(const QString& statusText, MenuAction Hooks::*hook, const std::function<void()>& builtIn);
    void versionSetting();

    AppController& app_;
    Hooks hooks_;
    QMdiArea* mdi_;
    QLabel* operator_ = nullptr;
    QLabel* activity_ = nullptr;
    QLabel* unsaved_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* num_ = nullptr;
    QLabel* caps_ = nullptr;
    std::map<QString, QAction*> items_;
    QPointer<QWidget> reportEntry_;
    ReportEntryContext* reportEntryContext_ = nullptr; // valid while reportEntry_ lives
    QPointer<PasswordWindow> password_;
};

} // namespace orlimet

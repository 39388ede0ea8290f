#pragma once
// The window recovery_key_form "恢复密钥": the data file's recovery key in groups, with
// "保存到文件…", "打印…" and "关闭". Shown once when a data file gets its own key, and
// again from "关于 Orlimet" after the user's password. Keeps nothing when it closes.
#include "common/ui/FormWindow.h"

#include <QDateTime>

namespace orlimet {

class Session;
class UiServices;

class RecoveryKeyWindow : public FormWindow {
    Q_OBJECT
public:
    RecoveryKeyWindow(Session& session, UiServices& ui, const QString& recoveryText, QWidget* parent = nullptr);

    // Handlers of b_save and b_print; true when the key was written or printed.
    bool saveToFile();
    bool print();

private:
    QString document() const;

    Session& session_;
    UiServices& ui_;
    QString recoveryText_;
    QDateTime shown_;
};

} // namespace orlimet

#pragma once
// The taxpayer entry window imponsrxx_form: a stand-alone window that stores one
// taxpayer of the logged-in user with its industry and report version.
#include "common/ui/FormWindow.h"

#include <functional>

class QComboBox;
class QLineEdit;

namespace orlimet {

class Session;
class UiServices;

class TaxpayerEntryWindow : public FormWindow {
    Q_OBJECT

public:
    TaxpayerEntryWindow(Session& session, UiServices& ui, QWidget* parent = nullptr);

    // Refills the version list for the window's industry choice (loadVersionCombox).
    void loadVersionCombox();
    // Handlers of combo_hy, daoru and b_clear.
    void industryChosen();
    void save();
    void clear();

    // Runs after a successful save, once this window is done; the opener moves on.
    std::function<void()> onSaved;

private:
    Session& session_;
    UiServices& ui_;
    QLineEdit* code_;
    QLineEdit* name_;
    QComboBox* industry_;
    QString industryCode_ = QStringLiteral("1");
    QComboBox* version_;
};

} // namespace orlimet

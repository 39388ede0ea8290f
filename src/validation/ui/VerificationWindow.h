#pragma once
// The data verification window Form_Export: the stored periods of the taxpayer in
// hand, verification by button or double-click, the forced and advisory message
// boxes, and the export of the messages. Every command runs in VerificationController.
#include "validation/VerificationController.h"

#include "common/ui/FormWindow.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace orlimet {

class ReportEntryContext;
class Session;
class UiServices;

class VerificationWindow : public FormWindow {
    Q_OBJECT
public:
    VerificationWindow(Session& session, UiServices& ui, ReportEntryContext& entry, QWidget* parent = nullptr);
    ~VerificationWindow() override;

    void load();
    VerificationController& controller() { return controller_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A multi-line box as the scripts see it: its Text with CR LF line ends.
    class BoxText : public script::TextObject {
    public:
        QString text() const override;
        void setText(const QString& text) override;
        QPlainTextEdit* edit = nullptr;
    };

    void build();
    void verify(VerificationController::Trigger trigger);
    // The cell a message line names, selected in the entry window and not hidden by this one.
    void showMessageCell(const QString& line);

    BoxText forcedText_;
    BoxText advisoryText_;
    ReportEntryContext& entry_;
    VerificationController controller_;
    QLabel* code_ = nullptr;
    QListWidget* periods_ = nullptr;
};

} // namespace orlimet

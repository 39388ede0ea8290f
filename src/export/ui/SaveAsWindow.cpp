#include "SaveAsWindow.h"

#include "app/ui/AppController.h"

#include <QLineEdit>
#include <QPushButton>

namespace orlimet {

SaveAsWindow::SaveAsWindow(Session& session, UiServices& ui, ReportEntryContext& entry, QWidget* parent)
    : FolderChoiceWindow(QStringLiteral("save_as_form"), SaveAsController::caption(),
                         QStringLiteral("另  存  为："), QStringLiteral("保存"), parent),
      controller_(session, ui, entry)
{
    controller_.closeWindow = [this] { close(); };
    connect(chooseButton(), &QPushButton::clicked, this, [this] {
        controller_.chooseFolder();
        pathBox()->setText(controller_.folder());
    });
    connect(actionButton(), &QPushButton::clicked, this, [this] {
        controller_.setFolder(pathBox()->text());
        controller_.save();
    });
}

ReportEntryWindow::WindowOpener saveAsOpener(Session& session, UiServices& ui)
{
    return [&session, &ui](ReportEntryContext& entry) -> QWidget* {
        auto* window = new SaveAsWindow(session, ui, entry, dynamic_cast<QWidget*>(&entry));
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    };
}

void installSaveAsWindow(AppController& app)
{
    ReportEntryWindow::setWindowOpener(QStringLiteral("save_as"), saveAsOpener(app.session(), app.ui()));
}

} // namespace orlimet

#include "ExcelExportWindow.h"

#include "app/ui/AppController.h"

#include <QLineEdit>
#include <QPushButton>

namespace orlimet {

ExcelExportWindow::ExcelExportWindow(Session& session, UiServices& ui, ReportEntryContext& entry, QWidget* parent)
    : FolderChoiceWindow(QStringLiteral("Form_Excel"), ExcelExportController::caption(),
                         QStringLiteral("导  出  至："), QStringLiteral("导出"), parent),
      controller_(session, ui, entry)
{
    controller_.closeWindow = [this] { close(); };
    connect(chooseButton(), &QPushButton::clicked, this, [this] {
        controller_.chooseFolder();
        pathBox()->setText(controller_.folder());
    });
    connect(actionButton(), &QPushButton::clicked, this, [this] {
        controller_.setFolder(pathBox()->text());
        controller_.exportArchive();
    });
}

ReportEntryWindow::WindowOpener excelExportOpener(Session& session, UiServices& ui)
{
    return [&session, &ui](ReportEntryContext& entry) -> QWidget* {
        auto* window = new ExcelExportWindow(session, ui, entry, dynamic_cast<QWidget*>(&entry));
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    };
}

void installExcelExportWindow(AppController& app)
{
    ReportEntryWindow::setWindowOpener(QStringLiteral("cmd_export"), excelExportOpener(app.session(), app.ui()));
}

} // namespace orlimet

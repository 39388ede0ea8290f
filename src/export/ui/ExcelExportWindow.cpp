#include "ExcelExportWindow.h"


#include <QLineEdit>
#include <QPushButton>
#include "export/ExportTexts.h"

namespace orlimet {

ExcelExportWindow::ExcelExportWindow(Session& session, UiServices& ui, ReportEntryContext& entry, QWidget* parent)
    : FolderChoiceWindow(QStringLiteral("Form_Excel"), ExportTexts::exportCaption(),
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

} // namespace orlimet

#include "SaveAsWindow.h"


#include <QLineEdit>
#include <QPushButton>
#include "export/ExportTexts.h"

namespace orlimet {

SaveAsWindow::SaveAsWindow(Session& session, UiServices& ui, ReportEntryContext& entry, QWidget* parent)
    : FolderChoiceWindow(QStringLiteral("save_as_form"), ExportTexts::saveAsCaption(),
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

} // namespace orlimet

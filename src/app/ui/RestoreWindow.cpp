#include "RestoreWindow.h"
#include "common/ui/WindowFront.h"

#include "app/DataFileBackup.h"
#include "common/UiServices.h"
#include "data/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orlimet {

RestoreWindow::RestoreWindow(Session& session, UiServices& ui, QWidget* parent)
    : FormWindow(parent, Qt::Dialog), session_(session), ui_(ui)
{
    setObjectName(QStringLiteral("impnsrxx_form"));
    setWindowTitle(QStringLiteral("数据恢复"));

    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("text_file_path"));
    path_->setReadOnly(true);
    path_->setMinimumWidth(360);
    auto* choose = makeButton(QStringLiteral("choose_file"), QStringLiteral("选择..."), this);
    auto* restoreButton = makeButton(QStringLiteral("b_import_nsrxx"), QStringLiteral("恢复"), this);
    auto* quit = makeButton(QStringLiteral("Command1"), QStringLiteral("退出"), this);

    auto* grid = new QGridLayout;
    addLabelledRow(grid, 0, QStringLiteral("文件路径："), path_);
    grid->addWidget(choose, 0, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(restoreButton);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    setDefaultButton(restoreButton);
    setCancelButton(quit);
    choose->setFocus(); // the path box takes no typing: choosing the file comes first
    connect(choose, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(restoreButton, &QPushButton::clicked, this, [this] { restore(); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    fixFrameAndCenter(this);
}

QString RestoreWindow::chosenPath() const
{
    return path_->text();
}

void RestoreWindow::chooseFile()
{
    // Backups are made into the 备份 folder: that is where a restore looks first.
    const QString backups = DataFileBackup(session_, ui_).backupFolder();
    const QString folder = QFileInfo(backups).isDir() ? QDir::toNativeSeparators(backups)
                                                      : session_.settings().startFolder(session_.dataDir());
    const QString file = ui_.openFile(QStringLiteral("选择恢复的文件"), folder, BackupTexts::fileFilter());
    if (file.isEmpty())
        return;
    path_->setText(file);
    session_.settings().setLastFolder(QFileInfo(file).absolutePath());
}

void RestoreWindow::restore()
{
    DataFileBackup(session_, ui_).restore(chosenPath());
}

} // namespace orlimet

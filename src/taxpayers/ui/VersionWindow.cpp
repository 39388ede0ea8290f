#include "VersionWindow.h"

#include "common/UiServices.h"
#include "taxpayers/Industry.h"
#include "taxpayers/TaxpayerEntryLogic.h"
#include "taxpayers/VersionChoice.h"

#include "data/DataErrors.h"
#include "common/ui/FormWindow.h"
#include "data/Session.h"
#include "entry/ReportEntryContext.h"

#include <QComboBox>
#include <QPalette>
#include <QApplication>
#include <QAbstractItemView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace orlimet {

namespace {

QLabel* valueLabel(const QString& objectName, QWidget* parent)
{
    return makeValueLabel(objectName, parent, paleYellow(), 220);
}

void addRow(QGridLayout* grid, int row, const QString& text, QWidget* field)
{
    auto* label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    nameByCaption(field, text);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
}

} // namespace

VersionWindow::VersionWindow(Session& session, UiServices& ui, QWidget* parent)
    : FormWindow(parent, Qt::MSWindowsFixedSizeDialogHint), session_(session), ui_(ui)
{
    setObjectName(QStringLiteral("version_choose_form"));
    setWindowTitle(QStringLiteral("报表版本选择窗口"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    auto* taxpayer = new QGroupBox(QStringLiteral("纳税人信息"), this);
    code_ = valueLabel(QStringLiteral("Label_Nsrbm"), taxpayer);
    name_ = valueLabel(QStringLiteral("Label_Nsrmc"), taxpayer);
    auto* taxpayerGrid = new QGridLayout(taxpayer);
    addRow(taxpayerGrid, 0, QStringLiteral("纳税人编码："), code_);
    addRow(taxpayerGrid, 1, QStringLiteral("纳税人名称："), name_);

    auto* versions = new QGroupBox(QStringLiteral("报表版本设置"), this);
    industry_ = new QComboBox(versions);
    industry_->setObjectName(QStringLiteral("Combo_hy"));
    version_ = new QComboBox(versions);
    version_->setObjectName(QStringLiteral("Combo_Version"));
    for (QComboBox* box : {industry_, version_}) {
        // The pale face through the palette, not a style sheet: a sheet's background
        // also became the open list's highlight, under white text nobody could read.
        QPalette face = box->palette();
        face.setColor(QPalette::Button, QColor(paleYellow()));
        face.setColor(QPalette::Base, QColor(paleYellow()));
        box->setPalette(face);
        box->view()->setPalette(QApplication::palette(box->view()));
    }
    auto* hint = new QLabel(VersionTexts::hint(), versions);
    hint->setObjectName(QStringLiteral("Label_Hint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: red;"));
    auto* fits = new QLabel(VersionTexts::versionsFit(), versions);
    fits->setObjectName(QStringLiteral("Label_VersionsFit"));
    fits->setWordWrap(true);
    auto* versionGrid = new QGridLayout(versions);
    addRow(versionGrid, 0, QStringLiteral("行    业："), industry_);
    addRow(versionGrid, 1, QStringLiteral("报表版本："), version_);
    versionGrid->addWidget(hint, 2, 0, 1, 2);
    versionGrid->addWidget(fits, 3, 0, 1, 2);

    auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
    saveButton->setObjectName(QStringLiteral("Cmd_Version_Save"));
    auto* quitButton = new QPushButton(QStringLiteral("退出"), this);
    quitButton->setObjectName(QStringLiteral("Cmd_Quit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(quitButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(taxpayer);
    layout->addWidget(versions);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(industry_, &QComboBox::currentIndexChanged, this, [this] { industryChosen(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(quitButton, &QPushButton::clicked, this, [this] { closeWindow(); });
    saveButton->setAutoDefault(false);
    quitButton->setAutoDefault(false);
    setDefaultButton(saveButton);
    setCancelButton(quitButton);
    industry_->setFocus();
}

void VersionWindow::load()
{
    {
        const QSignalBlocker block(industry_);
        industry_->clear();
        industry_->addItems(Industry::names());
        industry_->setCurrentIndex(-1);
    }
    industry_->setCurrentIndex(0); // "工业企业": sets the industry code and lists its versions
    runCommand(ui_.errorReport(), [this] { loadVersionCombox(); });
}

void VersionWindow::closeWindow()
{
    // Inside the main window the child frame goes with it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void VersionWindow::setTaxpayer(const QString& code, const QString& name)
{
    code_->setText(code);
    name_->setText(name);
    // The person sees what the taxpayer has now before changing it.
    runCommand(ui_.errorReport(), [&] {
        const VersionChoice now = currentVersionChoice(session_, code);
        if (const int i = industry_->findText(now.industryName); i >= 0 && !now.industryName.isEmpty())
            industry_->setCurrentIndex(i);
        version_->setCurrentIndex(now.versionLabel.isEmpty() ? -1 : version_->findText(now.versionLabel));
    });
}

void VersionWindow::industryChosen()
{
    // The window's own choice: the taxpayer's stored industry changes only when it is saved.
    industryCode_ = Industry::codeOf(industry_->currentText());
    runCommand(ui_.errorReport(), [this] { loadVersionCombox(); });
}

void VersionWindow::loadVersionCombox()
{
    version_->clear();
    version_->addItems(versionLabelsForIndustry(session_, industryCode_));
    version_->setCurrentIndex(-1);
}

void VersionWindow::save()
{
    const QString industry = industry_->currentIndex() < 0 ? QString() : industry_->currentText();
    const QString version = version_->currentIndex() < 0 ? QString() : version_->currentText();
    bool saved = false;
    runCommand(ui_.errorReport(), [&] {
        saved = saveVersionChoice(session_, ui_, industry, version, code_->text(), mayRestartReportEntry);
    });
    if (!saved)
        return;
    closeWindow();
    if (restartReportEntry)
        restartReportEntry();
}

} // namespace orlimet

#include "TaxpayerEntryWindow.h"

#include "common/UiServices.h"
#include "taxpayers/Industry.h"
#include "taxpayers/TaxpayerEntryLogic.h"
#include "data/DataErrors.h"
#include "data/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orlimet {

TaxpayerEntryWindow::TaxpayerEntryWindow(Session& session, UiServices& ui, QWidget* parent)
    : FormWindow(parent), session_(session), ui_(ui)
{
    setObjectName(QStringLiteral("imponsrxx_form"));
    setWindowTitle(QStringLiteral("纳税人信息录入"));
    setAttribute(Qt::WA_DeleteOnClose);
    paintBackground(this);

    auto* title = new QLabel(QStringLiteral("纳税人信息录入"));
    QFont titleFont = title->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    title->setFont(titleFont);

    code_ = new QLineEdit;
    code_->setObjectName(QStringLiteral("NSR_BM"));
    code_->setMinimumWidth(220);
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("NSR_MC"));
    industry_ = new QComboBox;
    industry_->setObjectName(QStringLiteral("combo_hy"));
    version_ = new QComboBox;
    version_->setObjectName(QStringLiteral("Combo_Version1"));

    auto* fields = new QGridLayout;
    addLabelledRow(fields, 0, QStringLiteral("纳税人编码："), code_);
    auto* hint = new QLabel(QStringLiteral("请输入原地税网报账号"));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    fields->addWidget(hint, 0, 2);
    addLabelledRow(fields, 1, QStringLiteral("纳税人名称："), name_);
    addLabelledRow(fields, 2, QStringLiteral("所属  行业："), industry_);
    addLabelledRow(fields, 3, QStringLiteral("报表  版本："), version_);

    auto* clearButton = makeButton(QStringLiteral("b_clear"), QStringLiteral("清空"), this);
    auto* saveButton = makeButton(QStringLiteral("daoru"), QStringLiteral("保存"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(clearButton);
    buttons->addWidget(saveButton);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 20);
    layout->setSpacing(14);
    layout->addWidget(title, 0, Qt::AlignLeft);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(clearButton, &QPushButton::clicked, this, [this] { clear(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });

    // Opening: "工业企业" is chosen, which lists its versions.
    industry_->addItems(Industry::names());
    connect(industry_, &QComboBox::currentIndexChanged, this, [this] { industryChosen(); });
    industry_->setCurrentIndex(-1);
    industry_->setCurrentIndex(0);
    setDefaultButton(saveButton);
    code_->setFocus();
    fixFrameAndCenter(this);
}

void TaxpayerEntryWindow::loadVersionCombox()
{
    version_->clear();
    runCommand(ui_.errorReport(), [this] {
        version_->addItems(versionLabelsForIndustry(session_, industryCode_));
    });
    version_->setCurrentIndex(-1);
}

void TaxpayerEntryWindow::industryChosen()
{
    if (industry_->currentIndex() < 0)
        return;
    // The window's own choice: it reaches the store only with a taxpayer actually added.
    industryCode_ = Industry::codeOf(industry_->currentText());
    loadVersionCombox();
}

void TaxpayerEntryWindow::save()
{
    const QString label = version_->currentIndex() >= 0 ? version_->currentText() : QString();
    if (saveTaxpayer(session_, ui_, code_->text(), name_->text(), label, industryCode_) != TaxpayerSaveResult::Saved)
        return;
    close();
    if (onSaved)
        onSaved();
}

void TaxpayerEntryWindow::clear()
{
    code_->clear();
    name_->clear();
}

} // namespace orlimet

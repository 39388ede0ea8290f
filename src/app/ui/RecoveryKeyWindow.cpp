#include "RecoveryKeyWindow.h"

#include "app/DataFileKeying.h"
#include "common/UiServices.h"
#include "common/WholeFile.h"
#include "data/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orlimet {

namespace {

// Four groups a line: 16 groups of four read as a small block, like a licence key.
QString inLines(const QString& recoveryText)
{
    QStringList groups = recoveryText.split(QLatin1Char('-'));
    QStringList lines;
    for (int i = 0; i < groups.size(); i += 4)
        lines << groups.mid(i, 4).join(QLatin1Char('-'));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

RecoveryKeyWindow::RecoveryKeyWindow(Session& session, UiServices& ui, const QString& recoveryText, QWidget* parent)
    : FormWindow(parent, Qt::Dialog), session_(session), ui_(ui), recoveryText_(recoveryText),
      shown_(QDateTime::currentDateTime())
{
    setObjectName(QStringLiteral("recovery_key_form"));
    setWindowTitle(KeyTexts::recoveryKeyCaption());
    setAttribute(Qt::WA_DeleteOnClose);

    auto* explanation = new QLabel(KeyTexts::explanation(), this);
    explanation->setObjectName(QStringLiteral("Label_Explanation"));
    explanation->setWordWrap(true);
    explanation->setMinimumWidth(600);

    auto* key = new QLabel(inLines(recoveryText), this);
    key->setObjectName(QStringLiteral("Label_RecoveryKey"));
    key->setAccessibleName(KeyTexts::recoveryKeyCaption());
    key->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(font().pointSize() + 5);
    mono.setBold(true);
    key->setFont(mono);
    key->setAlignment(Qt::AlignCenter);
    key->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid #a0a0a0; padding: 10px; }").arg(paleYellow()));

    auto* save = makeButton(QStringLiteral("b_save"), QStringLiteral("保存到文件…"), this);
    auto* printButton = makeButton(QStringLiteral("b_print"), QStringLiteral("打印…"), this);
    auto* close = makeButton(QStringLiteral("b_close"), QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(printButton);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);
    layout->addWidget(explanation);
    layout->addWidget(key);
    layout->addLayout(buttons);

    setDefaultButton(close);
    setCancelButton(close);
    connect(save, &QPushButton::clicked, this, [this] { saveToFile(); });
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    fixFrameAndCenter(this);
}

QString RecoveryKeyWindow::document() const
{
    return recoveryKeyDocument(recoveryText_, session_.connection().path(), shown_);
}

bool RecoveryKeyWindow::saveToFile()
{
    const QString suggested = QDir(session_.settings().startFolder(QDir::homePath()))
                                  .filePath(QStringLiteral("Orlimet恢复密钥.txt"));
    const QString path = ui_.saveFile(QStringLiteral("保存恢复密钥"), suggested, QStringLiteral("文本文件(*.txt)"));
    if (path.isEmpty())
        return false;
    QString why;
    // A secret: the file is its owner's alone.
    if (!writeOwnerOnlyFile(path, document().toUtf8(), &why)) {
        ui_.critical(QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), why));
        return false;
    }
    session_.settings().setLastFolder(QFileInfo(path).absolutePath());
    ui_.message(QStringLiteral("恢复密钥已保存到\n%1").arg(QDir::toNativeSeparators(path)));
    return true;
}

bool RecoveryKeyWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!ui_.setUpPrinter(printer, QStringLiteral("打印恢复密钥")))
        return false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ui_.critical(QStringLiteral("无法打印恢复密钥"));
        return false;
    }
    // The key large and in a fixed font, as it must be typed; the rest as a note below.
    const QStringList parts = document().remove(QLatin1Char('\r')).split(recoveryText_);
    const QRect page = painter.viewport();
    QFont text = font();
    text.setPointSize(12);
    QFont key = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    key.setPointSize(20);
    key.setBold(true);
    QRect area = page;
    const auto draw = [&](const QFont& f, const QString& s) {
        painter.setFont(f);
        const QRect used = painter.boundingRect(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, s);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, s);
        area.setTop(used.bottom());
    };
    draw(text, parts.value(0).trimmed() + QLatin1Char('\n'));
    draw(key, inLines(recoveryText_) + QLatin1Char('\n'));
    draw(text, parts.value(1).trimmed());
    painter.end();
    return true;
}

} // namespace orlimet

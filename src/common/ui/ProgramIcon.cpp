#include "ProgramIcon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace orlimet {

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(size * 0.08, size * 0.08, size * 0.84, size * 0.84);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x4E, 0x9E));
    p.drawRoundedRect(sheet, size * 0.14, size * 0.14);
    // A ledger's ruled lines under the character: a statement to be filed.
    p.setPen(QPen(QColor(255, 255, 255, 90), std::max(1.0, size / 32.0)));
    for (int i = 1; i <= 3; ++i) {
        const double y = sheet.top() + sheet.height() * (0.62 + 0.1 * i) - sheet.height() * 0.1;
        p.drawLine(QPointF(sheet.left() + size * 0.14, y), QPointF(sheet.right() - size * 0.14, y));
    }
    QFont f;
    f.setPixelSize(int(size * 0.5));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(sheet.left(), sheet.top(), sheet.width(), sheet.height() * 0.68), Qt::AlignCenter,
               QStringLiteral("税"));
    return pm;
}

} // namespace

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawIcon(size));
    return icon;
}

} // namespace orlimet

/*
 * Paints a transparent 16-pixel square with an antialiased disc filled in the given colour and
 * outlined in a darker shade.
 */
#include "frame/LampIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon LampIcon(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(160));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(pixmap);
}

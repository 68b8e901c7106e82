#include "views/SmartTextDraw.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

SmartTextSteps SmartTextFontSteps(int boxHeight)
{
    const int step = boxHeight / 16;
    return {boxHeight * 4 / 5, step >= 2 ? step : 2};
}

int SmartTextDraw(QPainter& painter, QRect& box, const QString& text, const QString& face, int minimumHeight, int flags)
{
    flags |= Qt::TextWordWrap;
    const bool centred = (flags & Qt::AlignHCenter) != 0;
    const int height = box.height();
    const SmartTextSteps steps = SmartTextFontSteps(height);
    QFont font(face);
    font.setBold(true);
    int fontHeight = steps.start;
    for (;;) {
        // Qt knows no font of no height: the least it draws is one pixel.
        font.setPixelSize(std::max(1, fontHeight));
        const QRect measured = QFontMetrics(font).boundingRect(box, flags, text);
        const int offset =
            centred ? (box.width() - measured.width()) / 2 - ((box.width() - measured.width()) % 2 < 0) : 0;
        if ((measured.height() <= height && offset >= 0) || fontHeight <= minimumHeight) {
            painter.save();
            painter.setFont(font);
            painter.drawText(box.adjusted(offset, 0, -offset, 0), flags, text);
            painter.restore();
            box.setTop(box.top() + measured.height());
            return fontHeight;
        }
        fontHeight = std::max(fontHeight - steps.step, minimumHeight);
    }
}

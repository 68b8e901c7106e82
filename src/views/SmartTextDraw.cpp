#include "views/SmartTextDraw.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

QFont SmartFont(const QString& face, int fontHeight)
{
    QFont font(face);
    font.setBold(true);
    // Qt knows no font of no height: the least it draws is one pixel.
    font.setPixelSize(std::max(1, fontHeight));
    return font;
}

// Half of a number, rounded toward minus infinity.
int FloorHalf(int value)
{
    return value / 2 - (value % 2 < 0 ? 1 : 0);
}

} // namespace

SmartTextSteps SmartTextFontSteps(int boxHeight)
{
    const int step = boxHeight / 16;
    return {boxHeight * 4 / 5, step >= 2 ? step : 2};
}

SmartTextFit SmartTextMeasure(const QRect& box, const QString& text, const QString& face, int minimumHeight, int flags)
{
    flags |= Qt::TextWordWrap;
    const bool centred = (flags & Qt::AlignHCenter) != 0;
    const int height = box.height();
    const SmartTextSteps steps = SmartTextFontSteps(height);
    SmartTextFit fit;
    fit.fontHeight = steps.start;
    for (;;) {
        const QRect measured = QFontMetrics(SmartFont(face, fit.fontHeight)).boundingRect(box, flags, text);
        fit.textHeight = measured.height();
        fit.inset = centred ? FloorHalf(box.width() - measured.width()) : 0;
        if ((fit.textHeight <= height && fit.inset >= 0) || fit.fontHeight <= minimumHeight)
            return fit;
        fit.fontHeight = std::max(fit.fontHeight - steps.step, minimumHeight);
    }
}

void SmartTextDrawFitted(QPainter& painter, QRect& box, const QString& text, const QString& face, int flags,
                         const SmartTextFit& fit)
{
    painter.save();
    painter.setFont(SmartFont(face, fit.fontHeight));
    painter.drawText(box.adjusted(fit.inset, 0, -fit.inset, 0), flags | Qt::TextWordWrap, text);
    painter.restore();
    box.setTop(box.top() + fit.textHeight);
}

int SmartTextDraw(QPainter& painter, QRect& box, const QString& text, const QString& face, int minimumHeight, int flags)
{
    const SmartTextFit fit = SmartTextMeasure(box, text, face, minimumHeight, flags);
    SmartTextDrawFitted(painter, box, text, face, flags, fit);
    return fit.fontHeight;
}

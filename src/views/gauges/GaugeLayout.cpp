/*
 * Works out how a gauge view of a given pixel size divides its area. Analog gauges and
 * thermometers share one helper that puts the control on top and a value band below it, and only
 * the size the font follows differs between them. Digital gauges get a margin, the row heights and
 * the total height of their content. When that content does not fit the view, the row width loses
 * a scroll bar's width.
 */
#include "views/gauges/GaugeLayout.h"

#include <algorithm>

namespace {

// The band is two and a half times the font, truncated to whole pixels: scaleBase 60 with
// fontScale 0.1 gives a font of 6 and a band of 15. When the view is no taller than the band, the
// band is dropped and the control takes the whole height.
ControlGaugeLayout LayoutControl(QSize view, int scaleBase, double fontScale, bool withBand)
{
    ControlGaugeLayout layout;
    layout.scaleBase = scaleBase;
    const double font = scaleBase * fontScale;
    // A font of 0 or less leaves fontSize at 0, so the control keeps its font.
    if (font > 0.0)
        layout.fontSize = font;
    int height = view.height();
    int band = withBand ? static_cast<int>(font * 2.5) : 0;
    if (height > band)
        height -= band;
    else
        band = 0;
    layout.band = band;
    layout.valueBand = QRect(0, height, view.width(), band);
    layout.control = QRect(0, 0, view.width(), height);
    return layout;
}

} // namespace

ControlGaugeLayout LayoutKnob(QSize view, double fontScale)
{
    return LayoutControl(view, 2 * view.width() / 3 + view.height() / 3, fontScale, true);
}

ControlGaugeLayout LayoutThermometer(QSize view, double fontScale, bool horizontal, bool withUnits)
{
    const int scaleBase =
        horizontal ? view.width() / 3 + 2 * view.height() / 3 : 2 * view.width() / 3 + view.height() / 3;
    return LayoutControl(view, scaleBase, fontScale, withUnits);
}

// The half line is at least 1 pixel so that tiny line heights still grow. With lineHeight 20, a
// 40-character text gives half 10 × (40 / 17 + 1) = 30, while a text under 17 characters keeps
// max(20, 10) = 20.
int DigitalLineHeight(int lineHeight, int textLength)
{
    const int half = std::max(lineHeight / 2, 1);
    return std::max(lineHeight, half * (textLength / 17 + 1));
}

DigitalGaugeLayout LayoutDigital(QSize view, const QStringList& lines, bool withUnits, int scrollBarWidth)
{
    const int cx = view.width();
    const int cy = view.height();
    DigitalGaugeLayout layout;
    // The margin is a thirtieth of the width and at least 5: a width of 300 gives 10, and one of
    // 90 gives 5.
    const int m = std::max(cx / 30, 5);
    layout.margin = m;
    int width = cx - 2 * m;
    // With one line or none, the rows are shares of the view's height. With several lines, each
    // row is a quarter of the width, so the content can outgrow the view and scroll.
    if (lines.size() <= 1) {
        layout.nameHeight = cy / 4 - m;
        layout.lineHeight = cy / 2 - 2 * m - 1;
        layout.unitsHeight = cy / 4 - m;
    } else {
        layout.nameHeight = cx / 4;
        layout.lineHeight = cx / 4;
        layout.unitsHeight = cx / 4 + m;
    }
    if (!withUnits)
        layout.unitsHeight = 0;
    int total = m + layout.nameHeight + m + layout.unitsHeight;
    for (const QString& line : lines)
        total += m + DigitalLineHeight(layout.lineHeight, line.size());
    // Content exactly as tall as the view also counts as overflowing.
    if (total >= cy)
        width -= scrollBarWidth;
    layout.rowWidth = width;
    layout.contentHeight = total;
    return layout;
}

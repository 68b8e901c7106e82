#pragma once
// How a gauge shares its area: an analog gauge or thermometer puts its control above a band
// that shows the value and units, both sized from the view's size and the control's font
// scale; a digital gauge stacks its name, value lines and range rows with a margin between.
#include <QRect>
#include <QSize>
#include <QStringList>

// An analog gauge or thermometer of the view's size.
struct ControlGaugeLayout
{
    int scaleBase = 0; // h: the size the font follows
    double fontSize = 0.0; // the control's font; 0 keeps the one it has
    int band = 0; // the value band's height
    QRect control;
    QRect valueBand;
};

// An analog gauge: h = 2 cx / 3 + cy / 3, the font h × fontScale and a band of two and a half
// times the font, unless the view is too flat for it.
ControlGaugeLayout LayoutKnob(QSize view, double fontScale);
// A thermometer: a horizontal one takes h = cx / 3 + 2 cy / 3; a parameter without units
// gets no band.
ControlGaugeLayout LayoutThermometer(QSize view, double fontScale, bool horizontal, bool withUnits);

// A digital gauge's rows, in pixels.
struct DigitalGaugeLayout
{
    int margin = 0;
    int nameHeight = 0;
    int lineHeight = 0;
    int unitsHeight = 0;
    int rowWidth = 0;
    int contentHeight = 0;
};
// The rows of a digital gauge of the view's size showing the value lines; without units the
// range row goes. Content as tall as the view or taller scrolls: the rows narrow by the scroll
// bar's width.
DigitalGaugeLayout LayoutDigital(QSize view, const QStringList& lines, bool withUnits, int scrollBarWidth);
// A value line's row: longer texts get a half line more for every 17 characters.
int DigitalLineHeight(int lineHeight, int textLength);

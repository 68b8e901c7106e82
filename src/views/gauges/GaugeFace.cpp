/*
 * Implements the face's pointer table, its scale range and label format, its two fonts and the
 * edge fill; SameStaticFace is what the dial checks to decide whether its cached picture is drawn
 * again.
 */
#include "views/gauges/GaugeFace.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

bool CGaugePointer::operator==(const CGaugePointer& other) const
{
    return value == other.value && style == other.style && fillMode == other.fillMode && visible == other.visible &&
           pointerColor == other.pointerColor && fillColor == other.fillColor;
}

CGaugeFace::CGaugeFace()
{
    // Only the threshold markers are reset, to hidden bars without fill; the value and range
    // markers keep the struct's defaults, which make them visible.
    for (GaugePointerNumber number : {MaxThresholdMarker, MinThresholdMarker})
        ResetPointer(number);
}

void CGaugeFace::ResetPointer(GaugePointerNumber number)
{
    CGaugePointer& pointer = Pointer(number);
    pointer.value = 0.0;
    pointer.style = BarPointer;
    pointer.fillMode = CGaugePointer::FillNone;
    pointer.visible = false;
}

void CGaugeFace::SetAxisRange(double minimum, double maximum)
{
    // The span is checked too: -1e308 and 1e308 are both finite, but their difference overflows to
    // infinity and would put every value at position zero.
    const bool usable =
        std::isfinite(minimum) && std::isfinite(maximum) && minimum < maximum && std::isfinite(maximum - minimum);
    m_axisMin = usable ? minimum : -2.0;
    m_axisMax = usable ? maximum : 1.0;
}

QString CGaugeFace::FormatLabel(double value) const
{
    // A scale running to ten or more integer digits (a threshold far beyond any reading) would
    // have labels wider than the gauge: they are written with three significant digits.
    if (std::fabs(value) >= kLeastExponentLabel)
        return QString::number(value, 'g', 3);
    // With ".0##", 2.5 is first written as 2.500 and its trailing zeros are chopped down to one
    // decimal, giving 2.5; 2.0 stays 2.0, since at least one decimal always remains.
    const int optional = static_cast<int>(m_labelFormat.count(QLatin1Char('#')));
    const int required = std::max(1, static_cast<int>(m_labelFormat.count(QLatin1Char('0'))));
    QString text = QString::number(value, 'f', required + optional);
    int decimals = required + optional;
    while (decimals > required && text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
        --decimals;
    }
    return text;
}

double CGaugeFace::ScalePosition(double value) const
{
    // Only NaN differs from itself; it is placed at the minimum.
    if (!(value == value))
        return 0.0;
    return std::clamp((value - m_axisMin) / (m_axisMax - m_axisMin), 0.0, 1.0);
}

bool CGaugeFace::SameStaticFace(const CGaugeFace& other) const
{
    // The value pointer and the highest and lowest markers are left out; the threshold markers
    // count, since their zones are in the cached picture.
    return style == other.style && caption == other.caption && areaColor == other.areaColor &&
           firstColor == other.firstColor && secondColor == other.secondColor && thirdColor == other.thirdColor &&
           axisColor == other.axisColor && labelsColor == other.labelsColor && majorGridColor == other.majorGridColor &&
           minorGridColor == other.minorGridColor && majorTickColor == other.majorTickColor &&
           minorTickColor == other.minorTickColor && fontSize == other.fontSize && m_axisMin == other.m_axisMin &&
           m_axisMax == other.m_axisMax && m_labelFormat == other.m_labelFormat &&
           Pointer(MaxThresholdMarker) == other.Pointer(MaxThresholdMarker) &&
           Pointer(MinThresholdMarker) == other.Pointer(MinThresholdMarker);
}

QFont CGaugeFace::LabelFont() const
{
    QFont font;
    // The default caption size of 10 gives 8-pixel labels; neither font goes below 6 pixels.
    font.setPixelSize(std::max(6, static_cast<int>(fontSize * 0.8)));
    return font;
}

QFont CGaugeFace::CaptionFont() const
{
    QFont font;
    font.setPixelSize(std::max(6, static_cast<int>(fontSize)));
    font.setBold(true);
    return font;
}

void CGaugeFace::FillEdges(QPainter& painter, const QRect& rect) const
{
    // Two pixels across each edge, half of them outside: the painter's clip keeps the
    // control's own.
    const QColor color = ToColor(areaColor);
    // QRect's bottom() and right() are its last pixel row and column, so each strip covers that
    // row or column and one beyond it.
    painter.fillRect(QRect(rect.left() - 1, rect.top() - 1, rect.width() + 2, 2), color);
    painter.fillRect(QRect(rect.left() - 1, rect.bottom(), rect.width() + 2, 2), color);
    painter.fillRect(QRect(rect.left() - 1, rect.top(), 2, rect.height()), color);
    painter.fillRect(QRect(rect.right(), rect.top(), 2, rect.height()), color);
}

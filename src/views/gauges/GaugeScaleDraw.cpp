#include "views/gauges/GaugeScaleDraw.h"

#include "views/gauges/GaugeFace.h"

#include <qwt_text.h>

#include <QPainter>

QwtScaleDiv GaugeScaleDiv(const CGaugeFace& face)
{
    const double minimum = face.GetAxisMin();
    const double maximum = face.GetAxisMax();
    const double majorStep = (maximum - minimum) / CGaugeFace::kMajorDivisions;
    QList<double> majorTicks;
    QList<double> minorTicks;
    for (int major = 0; major <= CGaugeFace::kMajorDivisions; ++major) {
        const double at = minimum + major * majorStep;
        majorTicks << at;
        if (major == CGaugeFace::kMajorDivisions)
            break;
        for (int minor = 1; minor < CGaugeFace::kMinorDivisions; ++minor)
            minorTicks << at + minor * majorStep / CGaugeFace::kMinorDivisions;
    }
    QwtScaleDiv division(minimum, maximum);
    division.setTicks(QwtScaleDiv::MajorTick, majorTicks);
    division.setTicks(QwtScaleDiv::MinorTick, minorTicks);
    return division;
}

CGaugeScaleDraw::CGaugeScaleDraw(const CGaugeFace& face) : m_face(face)
{
    enableComponent(QwtAbstractScaleDraw::Backbone, false);
}

QwtText CGaugeScaleDraw::label(double value) const
{
    return QwtText(m_face.FormatLabel(value));
}

void CGaugeScaleDraw::drawTick(QPainter* painter, double value, double length) const
{
    const bool major = length >= tickLength(QwtScaleDiv::MajorTick);
    QPen pen = painter->pen();
    pen.setColor(CGaugeFace::ToColor(major ? m_face.majorTickColor : m_face.minorTickColor));
    painter->setPen(pen);
    QwtScaleDraw::drawTick(painter, value, length);
}

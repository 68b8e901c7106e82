/*
 * Labels each value in the face's number format and colours each tick by its length, with no
 * backbone; it holds the face by reference, so the face must outlive it.
 */
#include "views/gauges/DialScaleDraw.h"

#include "views/gauges/GaugeFace.h"

#include <qwt_text.h>

#include <QPainter>

CDialScaleDraw::CDialScaleDraw(const CGaugeFace& face) : m_face(face)
{
    enableComponent(QwtAbstractScaleDraw::Backbone, false);
}

QwtText CDialScaleDraw::label(double value) const
{
    return QwtText(m_face.FormatLabel(value));
}

void CDialScaleDraw::drawTick(QPainter* painter, double value, double length) const
{
    // Only ticks at least as long as a major tick get the major colour.
    const bool major = length >= tickLength(QwtScaleDiv::MajorTick);
    QPen pen = painter->pen();
    pen.setColor(CGaugeFace::ToColor(major ? m_face.majorTickColor : m_face.minorTickColor));
    painter->setPen(pen);
    QwtRoundScaleDraw::drawTick(painter, value, length);
}

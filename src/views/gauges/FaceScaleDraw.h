#pragma once
// A gauge's scale drawn from its face: labels in the face's number format, major and minor
// ticks in the face's two tick colours, no backbone. Base is Qwt's scale draw of the control's
// shape: round for a dial, straight for a linear gauge.
#include "views/gauges/GaugeFace.h"

#include <qwt_abstract_scale_draw.h>
#include <qwt_scale_div.h>
#include <qwt_text.h>

#include <QPainter>
#include <QPen>

template <class Base>
class CFaceScaleDraw : public Base
{
public:
    explicit CFaceScaleDraw(const CGaugeFace& face) : m_face(face)
    {
        Base::enableComponent(QwtAbstractScaleDraw::Backbone, false);
    }

    QwtText label(double value) const override { return QwtText(m_face.FormatLabel(value)); }

protected:
    void drawTick(QPainter* painter, double value, double length) const override
    {
        const bool major = length >= Base::tickLength(QwtScaleDiv::MajorTick);
        QPen pen = painter->pen();
        pen.setColor(CGaugeFace::ToColor(major ? m_face.majorTickColor : m_face.minorTickColor));
        painter->setPen(pen);
        Base::drawTick(painter, value, length);
    }

private:
    const CGaugeFace& m_face;
};

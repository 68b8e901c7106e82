#pragma once
// A gauge's scale drawn from its face: labels in the face's number format, major and minor
// ticks in the face's two tick colours, no backbone. Base is Qwt's scale draw of the control's
// shape: round for a dial, straight for a linear gauge. The labels stay within the control and
// apart from each other: a scale too small for all of them labels every k-th major tick from
// the minimum, k the least that fits.
#include "views/ScaleLabels.h"
#include "views/gauges/GaugeFace.h"

#include <qwt_abstract_scale_draw.h>
#include <qwt_scale_div.h>
#include <qwt_text.h>

#include <QList>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include <functional>

class QwtRoundScaleDraw;
class QwtScaleDraw;

// Where a straight or a round scale draws the label of a value in the font.
QRectF FaceLabelRect(const QwtScaleDraw& draw, const QFont& font, double value);
QRectF FaceLabelRect(const QwtRoundScaleDraw& draw, const QFont& font, double value);
// The major ticks whose labels are drawn: of those whose label lies within the room (any room
// when it is null), every k-th from the minimum, k the least divisor of the number of divisions
// (so that the maximum is labelled too) that keeps them apart; the minimum's alone when none does.
QList<double> FittingFaceLabels(const QwtScaleDiv& division, const std::function<QRectF(double)>& labelRect,
                                const QRectF& room, double gap);

template <class Base>
class CFaceScaleDraw : public Base
{
public:
    explicit CFaceScaleDraw(const CGaugeFace& face) : m_face(face)
    {
        Base::enableComponent(QwtAbstractScaleDraw::Backbone, false);
    }

    QwtText label(double value) const override { return QwtText(m_face.FormatLabel(value)); }

    // The labels stay within this rectangle: the control's.
    void SetLabelRoom(const QRectF& room) { m_room = room; }
    QRectF LabelRect(const QFont& font, double value) const { return FaceLabelRect(*this, font, value); }
    QList<double> FittingLabelledTicks(const QFont& font) const
    {
        return FittingFaceLabels(
            Base::scaleDiv(), [this, &font](double value) { return LabelRect(font, value); }, m_room, LabelGap(font));
    }
    // Those labelled when the scale was last drawn.
    const QList<double>& GetLabelledTicks() const { return m_labelled; }

    void draw(QPainter* painter, const QPalette& palette) const override
    {
        m_labelled = FittingLabelledTicks(painter->font());
        Base::draw(painter, palette);
    }

protected:
    void drawTick(QPainter* painter, double value, double length) const override
    {
        const bool major = length >= Base::tickLength(QwtScaleDiv::MajorTick);
        QPen pen = painter->pen();
        pen.setColor(CGaugeFace::ToColor(major ? m_face.majorTickColor : m_face.minorTickColor));
        painter->setPen(pen);
        Base::drawTick(painter, value, length);
    }

    void drawLabel(QPainter* painter, double value) const override
    {
        if (m_labelled.contains(value))
            Base::drawLabel(painter, value);
    }

private:
    const CGaugeFace& m_face;
    QRectF m_room;
    mutable QList<double> m_labelled;
};

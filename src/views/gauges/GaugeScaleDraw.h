#pragma once
// The scale of a straight gauge: labels in the face's number format, major and minor ticks in
// the face's two tick colours.
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>

class CGaugeFace;

// The face's scale in its fixed number of equal major divisions, each of equal minor ones.
QwtScaleDiv GaugeScaleDiv(const CGaugeFace& face);

class CGaugeScaleDraw : public QwtScaleDraw
{
public:
    explicit CGaugeScaleDraw(const CGaugeFace& face);

    QwtText label(double value) const override;

protected:
    void drawTick(QPainter* painter, double value, double length) const override;

private:
    const CGaugeFace& m_face;
};

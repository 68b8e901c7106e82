#pragma once
// The scale of a round dial: labels in the face's number format, major and minor ticks in the
// face's two tick colours.
#include <qwt_round_scale_draw.h>

class CGaugeFace;

class CDialScaleDraw : public QwtRoundScaleDraw
{
public:
    explicit CDialScaleDraw(const CGaugeFace& face);

    QwtText label(double value) const override;

protected:
    void drawTick(QPainter* painter, double value, double length) const override;

private:
    const CGaugeFace& m_face;
};

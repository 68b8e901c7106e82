#pragma once
// The round dial of an analog gauge: a face in the theme's colours with its scale, threshold
// zones and caption, which Qwt's dial keeps drawn in a cached picture, and over it at every
// repaint the needle with its fill and the markers of the highest and lowest value. The scale
// sweeps 300 degrees clockwise from lower left to lower right.
#include "views/gauges/GaugeFace.h"
#include "views/gauges/GaugeScaleDraw.h"

#include <qwt_dial.h>

class CDialGauge : public QwtDial
{
    Q_OBJECT

public:
    // Where the scale starts, in degrees clockwise from three o'clock, and how far it sweeps.
    static constexpr double kOrigin = 120.0;
    static constexpr double kSweep = 300.0;

    explicit CDialGauge(QWidget* parent = nullptr);

    // The face to draw; the cached picture is drawn anew only when more than the value pointer
    // and the range markers changed.
    void SetFace(const CGaugeFace& face);
    const CGaugeFace& GetFace() const { return m_face; }
    // How many times the cached face has been drawn.
    int GetFaceDrawCount() const { return m_faceDraws; }
    const CDialScaleDraw& GetScaleDraw() const { return *m_scaleDraw; }

protected:
    void drawContents(QPainter* painter) const override;
    void drawNeedle(QPainter* painter, const QPointF& center, double radius, double direction,
                    QPalette::ColorGroup colorGroup) const override;
    void drawFocusIndicator(QPainter*) const override {}
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Geometry
    {
        QPointF center;
        double face = 0.0; // the face's radius
        double rim = 0.0;
        double scale = 0.0; // where the ticks start and the needle ends
        double band = 0.0; // the fill's and zones' width inside the scale
    };
    Geometry ComputeGeometry() const;
    // The angle of a value in degrees, clockwise from three o'clock.
    double AngleOf(double value) const;
    void DrawBand(QPainter& painter, const Geometry& geometry, double from, double to, COLORREF color) const;
    void DrawMarker(QPainter& painter, const Geometry& geometry, const CGaugePointer& pointer) const;
    void SetTickLengths(const Geometry& geometry);

    CGaugeFace m_face;
    CDialScaleDraw* m_scaleDraw; // owned by the dial
    mutable int m_faceDraws = 0;
};

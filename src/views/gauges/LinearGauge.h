#pragma once
// A straight gauge: the analog gauge's four straight scales and every slide, bar and
// thermometer of the thermometer gauge. A track along a scale with its caption, threshold zones
// and ticks is drawn once into a cached face; the fill, the pointer and the markers of the
// highest and lowest value are drawn over it at every repaint.
#include "views/gauges/GaugeFace.h"
#include "views/gauges/GaugeScaleDraw.h"

#include <QPixmap>
#include <QWidget>

#include <memory>

class CLinearGauge : public QWidget
{
    Q_OBJECT

public:
    // The analog gauge's straight scales and the thermometer's styles have numbers of their own.
    enum Family { KnobFamily, ThermometerFamily };

    explicit CLinearGauge(Family family, QWidget* parent = nullptr);
    ~CLinearGauge() override;

    void SetFace(const CGaugeFace& face);
    const CGaugeFace& GetFace() const { return m_face; }
    Family GetFamily() const { return m_family; }
    bool IsHorizontal() const;
    // How many times the cached face has been drawn.
    int GetFaceDrawCount() const { return m_faceDraws; }
    const CGaugeScaleDraw& GetScaleDraw() const { return *m_scaleDraw; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Geometry
    {
        QRectF caption;
        QRectF track;
        QRectF bulb; // a thermometer's, else empty
        // The side of the track the scale is on, and the other side's room for pointers.
        bool scaleBefore = true; // left of a vertical track, above a horizontal one
        double markerRoom = 0.0;
    };
    Geometry ComputeGeometry() const;
    void DrawFace(QPainter& painter, const Geometry& geometry) const;
    void DrawPointers(QPainter& painter, const Geometry& geometry) const;
    // The stretch of the track from one value to another.
    QRectF Span(const Geometry& geometry, double from, double to) const;
    // The point on the track's centre line at the value.
    QPointF PointAt(const Geometry& geometry, double value) const;
    void DrawTriangle(QPainter& painter, const Geometry& geometry, double value, COLORREF color, double size) const;
    // A grid line from the scale's side across the share of the track.
    void DrawGridLine(QPainter& painter, const Geometry& geometry, double value, COLORREF color, double share) const;
    void DrawLineAcross(QPainter& painter, const Geometry& geometry, double value, COLORREF color, double width) const;
    void PlaceScale(const Geometry& geometry) const;
    COLORREF TrackColor() const;
    COLORREF EdgeColor() const;

    Family m_family;
    CGaugeFace m_face;
    std::unique_ptr<CGaugeScaleDraw> m_scaleDraw;
    QPixmap m_cachedFace;
    Geometry m_geometry; // the cached face's
    bool m_faceValid = false;
    int m_faceDraws = 0;
};

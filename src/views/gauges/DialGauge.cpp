/*
 * Draws an analog dial on QwtDial in two layers. drawContents paints the face, rim, threshold
 * zones, scale and caption into the dial's cached picture, and drawNeedle paints the value fill,
 * the markers and the needle over it at every repaint. Every radius comes from ComputeGeometry,
 * which works from the widget's rectangle and the label font, so both layers line up. SetFace and
 * resizeEvent place the scale draw again, and SetFace drops the cached picture only when
 * SameStaticFace reports a change.
 */
#include "views/gauges/DialGauge.h"

#include "views/gauges/GaugeScaleDraw.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const double kDegrees = M_PI / 180.0;

// Qt's y axis points down, so growing degrees turn clockwise from three o'clock: 90 lies straight
// below the centre.
QPointF Polar(const QPointF& center, double radius, double degrees)
{
    return center + QPointF(radius * std::cos(degrees * kDegrees), radius * std::sin(degrees * kDegrees));
}

QRectF Circle(const QPointF& center, double radius)
{
    return QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
}

} // namespace

// m_face is declared before m_scaleDraw, so it exists when the scale draw takes a reference to it;
// the scale draw then sees every later assignment made in SetFace.
CDialGauge::CDialGauge(QWidget* parent) : QwtDial(parent), m_scaleDraw(new CDialScaleDraw(m_face))
{
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setLineWidth(0);
    setWrapping(false);
    setOrigin(kOrigin);
    setScaleArc(0.0, kSweep);
    setScaleDraw(m_scaleDraw);
    setScale(GaugeScaleDiv(m_face));
    // The face covers the whole widget: nothing beneath needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CDialGauge::SetFace(const CGaugeFace& face)
{
    // Compared before the assignment, which would otherwise make the two faces equal.
    const bool faceChanged = !face.SameStaticFace(m_face);
    m_face = face;
    if (faceChanged) {
        setScale(GaugeScaleDiv(m_face));
        // Label widths and the font may have changed, and with them the scale radius, so the scale
        // draw is placed again before the cached picture is dropped.
        SetTickLengths(ComputeGeometry());
        invalidateCache();
    }
    update();
}

CDialGauge::Geometry CDialGauge::ComputeGeometry() const
{
    Geometry geometry;
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    geometry.center = area.center();
    // A 202 by 122 widget gives a 200 by 120 area, a face radius of 60 and a rim of 1.5; the rim
    // is never thinner than one pixel.
    geometry.face = std::max(0.0, std::min(area.width(), area.height()) / 2.0);
    geometry.rim = std::max(1.0, geometry.face / 40.0);
    const QFontMetricsF metrics(m_face.LabelFont());
    // Labels lie outside the ticks, within the rim: the scale starts as far inside as the widest
    // label reaches across the side of the dial.
    double labels = metrics.height();
    for (double value : GaugeScaleDiv(m_face).ticks(QwtScaleDiv::MajorTick))
        labels = std::max(labels, metrics.horizontalAdvance(m_face.FormatLabel(value)));
    // Matches the major tick length in SetTickLengths, and the 2.0 below matches the scale draw's
    // spacing. With face 60, ticks 5 and labels 30 wide, scale is max(20, 60 - 1.5 - 2 - 5 - 30) =
    // 21.5.
    const double ticks = std::max(3.0, geometry.face / 12.0);
    geometry.scale = std::max(geometry.face / 3.0, geometry.face - geometry.rim - 2.0 - ticks - labels);
    geometry.band = std::max(2.0, geometry.face / 12.0);
    return geometry;
}

double CDialGauge::AngleOf(double value) const
{
    // ScalePosition pins values to the ends, so angles stay within 120 to 420; on the scale -2 to
    // 1, the value -0.5 lands at 270, twelve o'clock.
    return kOrigin + kSweep * m_face.ScalePosition(value);
}

void CDialGauge::SetTickLengths(const Geometry& geometry)
{
    const double major = std::max(3.0, geometry.face / 12.0);
    m_scaleDraw->setTickLength(QwtScaleDiv::MajorTick, major);
    m_scaleDraw->setTickLength(QwtScaleDiv::MediumTick, major * 0.75);
    m_scaleDraw->setTickLength(QwtScaleDiv::MinorTick, major * 0.5);
    m_scaleDraw->setSpacing(2.0);
    m_scaleDraw->setRadius(geometry.scale);
    m_scaleDraw->moveCenter(geometry.center);
    m_scaleDraw->SetLabelRoom(rect());
}

void CDialGauge::DrawBand(QPainter& painter, const Geometry& geometry, double from, double to, COLORREF color) const
{
    const double start = AngleOf(from);
    const double end = AngleOf(to);
    // A range that is empty or reversed after pinning, such as a fill value at or below the
    // minimum, draws nothing.
    if (end <= start)
        return;
    const QRectF outer = Circle(geometry.center, geometry.scale);
    const QRectF inner = Circle(geometry.center, geometry.scale - geometry.band);
    QPainterPath band;
    // QPainterPath counts angles counter-clockwise, so each clockwise angle is negated. The outer
    // arc runs from start to end, arcTo joins the inner arc with a straight line, and the inner
    // arc runs back, giving a ring segment band pixels thick.
    band.arcMoveTo(outer, -start);
    band.arcTo(outer, -start, -(end - start));
    band.arcTo(inner, -end, end - start);
    band.closeSubpath();
    painter.fillPath(band, CGaugeFace::ToColor(color));
}

// The dial paints every pixel of its rectangle itself; at a fractional scale its cached face
// may fall a device pixel short of an edge.
void CDialGauge::paintEvent(QPaintEvent* event)
{
    {
        // The painter lives in its own block so that it is gone before QwtDial::paintEvent opens
        // one on the same widget; the clip keeps the edge fill to the repainted region.
        QPainter painter(this);
        painter.setClipRegion(event->region());
        m_face.FillEdges(painter, rect());
    }
    QwtDial::paintEvent(event);
}

void CDialGauge::resizeEvent(QResizeEvent* event)
{
    QwtDial::resizeEvent(event);
    SetTickLengths(ComputeGeometry());
}

void CDialGauge::drawContents(QPainter* painter) const
{
    ++m_faceDraws;
    const Geometry geometry = ComputeGeometry();
    // The cached picture has whole device pixels: at a fractional scale it reaches up to one
    // beyond the dial's rectangle, and that one is filled too.
    painter->fillRect(rect().adjusted(0, 0, 1, 1), CGaugeFace::ToColor(m_face.areaColor));
    // The face and its rim.
    painter->setPen(QPen(CGaugeFace::ToColor(m_face.firstColor), geometry.rim));
    painter->setBrush(CGaugeFace::ToColor(m_face.secondColor));
    // The pen is centred on the ellipse, so shrinking the radius by half the rim's width keeps the
    // rim's outer edge at the face radius.
    painter->drawEllipse(Circle(geometry.center, geometry.face - geometry.rim / 2.0));

    // Threshold zones of the threshold fill.
    for (GaugePointerNumber number : {MinThresholdMarker, MaxThresholdMarker}) {
        const CGaugePointer& zone = m_face.Pointer(number);
        if (!zone.visible)
            continue;
        if (zone.fillMode == CGaugePointer::FillFromMinimum)
            DrawBand(*painter, geometry, m_face.GetAxisMin(), zone.value, zone.fillColor);
        else if (zone.fillMode == CGaugePointer::FillToMaximum)
            DrawBand(*painter, geometry, zone.value, m_face.GetAxisMax(), zone.fillColor);
    }

    // The scale, placed at the last resize or change of the face.
    QPalette palette = this->palette();
    // Qwt's scale draw takes label colours from Text and tick colours from WindowText.
    palette.setColor(QPalette::Text, CGaugeFace::ToColor(m_face.labelsColor));
    palette.setColor(QPalette::WindowText, CGaugeFace::ToColor(m_face.majorTickColor));
    painter->setFont(m_face.LabelFont());
    painter->setPen(QPen(CGaugeFace::ToColor(m_face.majorTickColor), 1.0));
    m_scaleDraw->draw(painter, palette);

    // The caption below the hub.
    if (!m_face.caption.isEmpty()) {
        const QFont font = m_face.CaptionFont();
        painter->setFont(font);
        painter->setPen(CGaugeFace::ToColor(m_face.labelsColor));
        // The box is one and a half scale radii wide and one line high, centred under the hub,
        // with its top 0.35 radii below the centre; a longer caption ends in an ellipsis.
        const double width = geometry.scale * 1.5;
        const QRectF box(geometry.center.x() - width / 2.0, geometry.center.y() + geometry.scale * 0.35, width,
                         QFontMetricsF(font).height());
        const QString text = QFontMetricsF(font).elidedText(m_face.caption, Qt::ElideRight, width);
        painter->drawText(box, Qt::AlignCenter, text);
    }
}

void CDialGauge::DrawMarker(QPainter& painter, const Geometry& geometry, const CGaugePointer& pointer) const
{
    const double angle = AngleOf(pointer.value);
    const QColor color = CGaugeFace::ToColor(pointer.pointerColor);
    // A line pointer runs from the band's inner edge out to one major tick length beyond the
    // scale. Every other style gets the triangle below.
    if (pointer.style == LinePointer) {
        painter.setPen(QPen(color, std::max(2.0, geometry.rim * 1.5)));
        painter.drawLine(Polar(geometry.center, geometry.scale - geometry.band, angle),
                         Polar(geometry.center, geometry.scale + geometry.face / 12.0, angle));
        return;
    }
    // A small triangle pointing out at the scale.
    const double size = std::max(4.0, geometry.face / 10.0);
    // Half the base over the radius is an angle in radians, turned into degrees: size 6 at scale
    // 21.5 gives about 8 degrees. A radius of at least 1 keeps a tiny dial from dividing by zero.
    const double halfAngle = size * 0.5 / std::max(1.0, geometry.scale) / kDegrees;
    const QPointF tip = Polar(geometry.center, geometry.scale, angle);
    const QPointF left = Polar(geometry.center, geometry.scale - size, angle - halfAngle);
    const QPointF right = Polar(geometry.center, geometry.scale - size, angle + halfAngle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(QPolygonF({tip, left, right}));
}

// Qwt's centre, radius and direction go unused: the needle is placed from the same geometry as the
// cached face.
void CDialGauge::drawNeedle(QPainter* painter, const QPointF&, double, double, QPalette::ColorGroup) const
{
    const Geometry geometry = ComputeGeometry();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const CGaugePointer& value = m_face.Pointer(ValuePointer);
    // Drawn first, beneath markers and needle, whether or not the needle itself is visible.
    if (value.fillMode == CGaugePointer::FillFromMinimum)
        DrawBand(*painter, geometry, m_face.GetAxisMin(), value.value, value.fillColor);
    for (GaugePointerNumber number : {MinThresholdMarker, MaxThresholdMarker}) {
        const CGaugePointer& marker = m_face.Pointer(number);
        if (marker.visible && marker.fillMode == CGaugePointer::FillNone)
            DrawMarker(*painter, geometry, marker);
    }
    for (GaugePointerNumber number : {HighestMarker, LowestMarker}) {
        if (m_face.Pointer(number).visible)
            DrawMarker(*painter, geometry, m_face.Pointer(number));
    }
    if (value.visible) {
        // A tapered needle from the hub to the scale.
        const double angle = AngleOf(value.value);
        const double width = std::max(1.5, geometry.face / 30.0);
        const QPointF tip = Polar(geometry.center, geometry.scale, angle);
        // Tip on the scale, a tail an eighth of the face behind the hub, and two side points width
        // pixels from the centre; the hub keeps the needle's brush and gets a rim-coloured
        // outline.
        const QPointF tail = Polar(geometry.center, geometry.face / 8.0, angle + 180.0);
        const QPointF left = Polar(geometry.center, width, angle - 90.0);
        const QPointF right = Polar(geometry.center, width, angle + 90.0);
        const QColor color = CGaugeFace::ToColor(value.pointerColor);
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        painter->drawPolygon(QPolygonF({tip, left, tail, right}));
        painter->setPen(QPen(CGaugeFace::ToColor(m_face.firstColor), 1.0));
        painter->drawEllipse(Circle(geometry.center, width * 2.0));
    }
    painter->restore();
}

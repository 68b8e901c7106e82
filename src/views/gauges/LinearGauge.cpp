/*
 * Draws the straight-scale gauges of both families, the analog gauge's four scales and the
 * thermometer's slides, bars and thermometer. Painting has two layers. The static face (caption,
 * track, grid lines, threshold zones and the Qwt scale) is drawn into a cached pixmap, rebuilt
 * only when that face changes, the widget resizes or the device pixel ratio changes. Fills,
 * markers and the value pointer are drawn over it on every paint. ComputeGeometry lays out the
 * caption, track and bulb and configures the scale draw, and its result in m_geometry serves every
 * later paint. Values map onto the track through the face's scale position, left to right or
 * bottom to top.
 */
#include "views/gauges/LinearGauge.h"

#include "views/gauges/GaugeScaleDraw.h"
#include "views/gauges/GaugeStyles.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The track's thickness across the scale, as a share of the room there.
double TrackShare(CLinearGauge::Family family, int style)
{
    // An analog scale's track is thin: across 100 pixels it is 8 pixels thick.
    if (family == CLinearGauge::KnobFamily)
        return 0.08;
    switch (style) {
    case VerticalSlide:
    case HorizontalSlide: return 0.18;
    case VerticalBar:
    case HorizontalBar: return 0.35;
    case Thermometer: return 0.10;
    // Pointer slides, the thermometer and any unknown style take a tenth.
    default: return 0.10;
    }
}

} // namespace

CLinearGauge::CLinearGauge(Family family, QWidget* parent)
    : QWidget(parent)
    , m_family(family)
    , m_scaleDraw(std::make_unique<CGaugeScaleDraw>(m_face))
{
    // Each paint fills the edges and draws a pixmap covering the whole widget, so Qt need not
    // erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

CLinearGauge::~CLinearGauge() = default;

bool CLinearGauge::IsHorizontal() const
{
    // Only the top and bottom scales are horizontal for the analog family.
    if (m_family == KnobFamily)
        return m_face.style == HorizontalTopScale || m_face.style == HorizontalBottomScale;
    return IsHorizontalThermometerStyle(m_face.style);
}

void CLinearGauge::SetFace(const CGaugeFace& face)
{
    // A change of the value or pointers alone keeps the cached face, and update only repaints the
    // pointer layer.
    if (!face.SameStaticFace(m_face))
        m_faceValid = false;
    m_face = face;
    update();
}

void CLinearGauge::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new size invalidates the cache, because the track and scale are laid out from the widget's
    // rectangle.
    m_faceValid = false;
}

COLORREF CLinearGauge::TrackColor() const
{
    // The two families swap roles between colours: the analog track is the face's second colour
    // with a first-colour edge, and a thermometer's track is its first colour with a third-colour
    // edge.
    return m_family == KnobFamily ? m_face.secondColor : m_face.firstColor;
}

COLORREF CLinearGauge::EdgeColor() const
{
    return m_family == KnobFamily ? m_face.firstColor : m_face.thirdColor;
}

CLinearGauge::Geometry CLinearGauge::ComputeGeometry() const
{
    Geometry geometry;
    const bool horizontal = IsHorizontal();
    // scaleBefore puts the scale above or left of the track. Vertical thermometers have their
    // scale on the left and horizontal ones below.
    if (m_family == KnobFamily)
        geometry.scaleBefore = m_face.style == HorizontalTopScale || m_face.style == VerticalLeftScale;
    else
        geometry.scaleBefore = !horizontal;

    QRectF body = QRectF(rect()).adjusted(3, 3, -3, -3);
    // The caption row is the caption font's height plus 2 pixels, taken off the body's top.
    if (!m_face.caption.isEmpty()) {
        const double height = QFontMetricsF(m_face.CaptionFont()).height() + 2.0;
        geometry.caption = QRectF(body.left(), body.top(), body.width(), height);
        body.setTop(body.top() + height);
    }
    const QFontMetricsF labels(m_face.LabelFont());
    const double across = horizontal ? body.height() : body.width();
    // The thickness is held between 4 and 40 pixels: a bar across 200 pixels would take 70 and
    // gets 40.
    const double thickness = std::clamp(across * TrackShare(m_family, m_face.style), 4.0, 40.0);
    // Tick lengths follow the thickness but are at least 3: a thickness of 8 gives major ticks of
    // 4.8, medium 3.6 and minor 2.4.
    const double ticks = std::max(3.0, thickness * 0.6);
    m_scaleDraw->setTickLength(QwtScaleDiv::MajorTick, ticks);
    m_scaleDraw->setTickLength(QwtScaleDiv::MediumTick, ticks * 0.75);
    m_scaleDraw->setTickLength(QwtScaleDiv::MinorTick, ticks * 0.5);
    m_scaleDraw->setSpacing(2.0);
    m_scaleDraw->setScaleDiv(GaugeScaleDiv(m_face));
    m_scaleDraw->setAlignment(horizontal ? (geometry.scaleBefore ? QwtScaleDraw::TopScale : QwtScaleDraw::BottomScale)
                                         : (geometry.scaleBefore ? QwtScaleDraw::LeftScale : QwtScaleDraw::RightScale));
    // The extent depends on the tick lengths, spacing, division and alignment, so it is read only
    // after all of them are set.
    const double extent = m_scaleDraw->extent(m_face.LabelFont());
    // The room on the pointer side holds the triangles: a thickness of 8 gives 8.4.
    geometry.markerRoom = thickness * 0.8 + 2.0;
    // Only the thermometer style has a bulb, 1.8 times the thickness across.
    const double bulb = m_family == ThermometerFamily && m_face.style == Thermometer ? thickness * 1.8 : 0.0;

    if (horizontal) {
        // The end labels hang over the track's ends by half their width, but the track keeps at
        // least half the gauge's width: an end label wider than that room is left out.
        const double endLabels = std::max(labels.horizontalAdvance(m_face.FormatLabel(m_face.GetAxisMin())),
                                          labels.horizontalAdvance(m_face.FormatLabel(m_face.GetAxisMax())));
        // With a body 200 wide and an end label 30 wide, the overhang is min(17, 50) = 17 and the
        // track is 166 wide.
        const double overhang = std::min(endLabels / 2.0 + 2.0, body.width() / 4.0);
        const double height = extent + thickness + geometry.markerRoom;
        // Scale, track and marker room are centred across the body, but never start above its top.
        const double top = std::max(body.top(), body.center().y() - height / 2.0);
        const double trackTop = geometry.scaleBefore ? top + extent : top + geometry.markerRoom;
        geometry.track =
            QRectF(body.left() + overhang, trackTop, std::max(1.0, body.width() - 2 * overhang), thickness);
    } else {
        // A vertical track's end labels overhang each end by half a label line.
        const double overhang = labels.height() / 2.0 + 1.0;
        const double width = extent + thickness + geometry.markerRoom;
        const double left = std::max(body.left(), body.center().x() - width / 2.0);
        const double trackLeft = geometry.scaleBefore ? left + extent : left + geometry.markerRoom;
        const double top = body.top() + overhang;
        // The bottom leaves room for the larger of the label overhang and the bulb.
        const double bottom = body.bottom() - std::max(overhang, bulb);
        geometry.track = QRectF(trackLeft, top, thickness, std::max(1.0, bottom - top));
        if (bulb > 0.0)
            geometry.bulb =
                QRectF(geometry.track.center().x() - bulb / 2.0, geometry.track.bottom() - bulb * 0.15, bulb, bulb);
    }
    return geometry;
}

void CLinearGauge::PlaceScale(const Geometry& geometry) const
{
    const QRectF& track = geometry.track;
    m_scaleDraw->SetLabelRoom(rect());
    if (IsHorizontal()) {
        // The scale starts 1 pixel outside the track on the scale's side, and its length equals
        // the track's so its ends meet the track's ends.
        m_scaleDraw->move(track.left(), geometry.scaleBefore ? track.top() - 1.0 : track.bottom() + 1.0);
        m_scaleDraw->setLength(track.width());
    } else {
        m_scaleDraw->move(geometry.scaleBefore ? track.left() - 1.0 : track.right() + 1.0, track.top());
        m_scaleDraw->setLength(track.height());
    }
}

QPointF CLinearGauge::PointAt(const Geometry& geometry, double value) const
{
    const QRectF& track = geometry.track;
    // The position is used as a share of the track: 0.5 lands at the track's middle.
    const double position = m_face.ScalePosition(value);
    if (IsHorizontal())
        return QPointF(track.left() + position * track.width(), track.center().y());
    // Vertical tracks grow upwards, so the position is taken off the bottom.
    return QPointF(track.center().x(), track.bottom() - position * track.height());
}

QRectF CLinearGauge::Span(const Geometry& geometry, double from, double to) const
{
    const QRectF& track = geometry.track;
    const QPointF start = PointAt(geometry, from);
    const QPointF end = PointAt(geometry, to);
    if (IsHorizontal())
        return QRectF(QPointF(std::min(start.x(), end.x()), track.top()),
                      QPointF(std::max(start.x(), end.x()), track.bottom()));
    return QRectF(QPointF(track.left(), std::min(start.y(), end.y())),
                  QPointF(track.right(), std::max(start.y(), end.y())));
}

void CLinearGauge::DrawLineAcross(QPainter& painter, const Geometry& geometry, double value, COLORREF color,
                                  double width) const
{
    const QRectF& track = geometry.track;
    const QPointF at = PointAt(geometry, value);
    painter.setPen(QPen(CGaugeFace::ToColor(color), width));
    if (IsHorizontal())
        painter.drawLine(QPointF(at.x(), track.top() - 2.0), QPointF(at.x(), track.bottom() + 2.0));
    else
        painter.drawLine(QPointF(track.left() - 2.0, at.y()), QPointF(track.right() + 2.0, at.y()));
}

void CLinearGauge::DrawGridLine(QPainter& painter, const Geometry& geometry, double value, COLORREF color,
                                double share) const
{
    const QRectF& track = geometry.track;
    const QPointF at = PointAt(geometry, value);
    painter.setPen(QPen(CGaugeFace::ToColor(color), 1.0));
    if (IsHorizontal()) {
        const double reach = track.height() * share;
        // The line starts at the scale's edge of the track: with share 0.25 on a track 20 high
        // with its scale below, it runs from 5 pixels above the bottom to the bottom.
        const double from = geometry.scaleBefore ? track.top() : track.bottom() - reach;
        painter.drawLine(QPointF(at.x(), from), QPointF(at.x(), from + reach));
    } else {
        const double reach = track.width() * share;
        const double from = geometry.scaleBefore ? track.left() : track.right() - reach;
        painter.drawLine(QPointF(from, at.y()), QPointF(from + reach, at.y()));
    }
}

void CLinearGauge::DrawTriangle(QPainter& painter, const Geometry& geometry, double value, COLORREF color,
                                double size) const
{
    const QRectF& track = geometry.track;
    const QPointF at = PointAt(geometry, value);
    QPolygonF triangle;
    if (IsHorizontal()) {
        // Pointers sit on the side away from the scale.
        const double edge = geometry.scaleBefore ? track.bottom() + 1.0 : track.top() - 1.0;
        const double base = geometry.scaleBefore ? edge + size : edge - size;
        triangle << QPointF(at.x(), edge) << QPointF(at.x() - size / 2.0, base) << QPointF(at.x() + size / 2.0, base);
    } else {
        const double edge = geometry.scaleBefore ? track.right() + 1.0 : track.left() - 1.0;
        const double base = geometry.scaleBefore ? edge + size : edge - size;
        triangle << QPointF(edge, at.y()) << QPointF(base, at.y() - size / 2.0) << QPointF(base, at.y() + size / 2.0);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(CGaugeFace::ToColor(color));
    painter.drawPolygon(triangle);
}

void CLinearGauge::DrawFace(QPainter& painter, const Geometry& geometry) const
{
    if (!geometry.caption.isEmpty()) {
        const QFont font = m_face.CaptionFont();
        painter.setFont(font);
        painter.setPen(CGaugeFace::ToColor(m_face.labelsColor));
        painter.drawText(geometry.caption, Qt::AlignCenter,
                         QFontMetricsF(font).elidedText(m_face.caption, Qt::ElideRight, geometry.caption.width()));
    }
    // The track, with a thermometer's bulb.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(CGaugeFace::ToColor(EdgeColor()), 1.0));
    painter.setBrush(CGaugeFace::ToColor(TrackColor()));
    // The bulb is drawn before the track, so the track's outline lies over the bulb's top.
    if (!geometry.bulb.isEmpty())
        painter.drawEllipse(geometry.bulb);
    painter.drawRect(geometry.track);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Grid lines into the track from the scale's side: the major ones across, the minor ones a
    // quarter of the way.
    const QwtScaleDiv division = GaugeScaleDiv(m_face);
    // Minor lines come first so the major lines cover them where they meet.
    for (double value : division.ticks(QwtScaleDiv::MinorTick))
        DrawGridLine(painter, geometry, value, m_face.minorGridColor, 0.25);
    for (double value : division.ticks(QwtScaleDiv::MajorTick))
        DrawGridLine(painter, geometry, value, m_face.majorGridColor, 1.0);

    // Threshold zones of the threshold fill.
    for (GaugePointerNumber number : {MinThresholdMarker, MaxThresholdMarker}) {
        const CGaugePointer& zone = m_face.Pointer(number);
        // Only filled threshold zones belong to the cached face, while unfilled line markers are
        // drawn with the pointers.
        if (!zone.visible || zone.fillMode == CGaugePointer::FillNone)
            continue;
        const bool fromMinimum = zone.fillMode == CGaugePointer::FillFromMinimum;
        // A zone filled from the minimum spans the axis minimum up to its value, and any other
        // filled zone spans its value up to the maximum.
        painter.fillRect(Span(geometry, fromMinimum ? m_face.GetAxisMin() : zone.value,
                              fromMinimum ? zone.value : m_face.GetAxisMax()),
                         CGaugeFace::ToColor(zone.fillColor));
    }

    PlaceScale(geometry);
    // Qwt draws the scale's labels in the palette's Text colour and its ticks and backbone in
    // WindowText.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, CGaugeFace::ToColor(m_face.labelsColor));
    palette.setColor(QPalette::WindowText, CGaugeFace::ToColor(m_face.majorTickColor));
    painter.setFont(m_face.LabelFont());
    painter.setPen(QPen(CGaugeFace::ToColor(m_face.majorTickColor), 1.0));
    m_scaleDraw->draw(&painter, palette);
}

void CLinearGauge::DrawPointers(QPainter& painter, const Geometry& geometry) const
{
    const CGaugePointer& value = m_face.Pointer(ValuePointer);
    // The fill is painted over the cached track each time, and a thermometer's bulb is repainted
    // in the fill colour so it joins the column.
    if (value.fillMode == CGaugePointer::FillFromMinimum) {
        painter.fillRect(Span(geometry, m_face.GetAxisMin(), value.value), CGaugeFace::ToColor(value.fillColor));
        if (!geometry.bulb.isEmpty()) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(QPen(CGaugeFace::ToColor(EdgeColor()), 1.0));
            painter.setBrush(CGaugeFace::ToColor(value.fillColor));
            painter.drawEllipse(geometry.bulb);
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    for (GaugePointerNumber number : {MinThresholdMarker, MaxThresholdMarker}) {
        const CGaugePointer& marker = m_face.Pointer(number);
        // These are the unfilled line markers that CKnobView sets at valid thresholds outside
        // threshold fill.
        if (marker.visible && marker.fillMode == CGaugePointer::FillNone)
            DrawLineAcross(painter, geometry, marker.value, marker.pointerColor, 2.0);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Triangles are 0.7 of the marker room, and the highest and lowest markers are 0.7 of that
    // again: a room of 8.4 gives 5.88 and about 4.1.
    const double size = geometry.markerRoom * 0.7;
    for (GaugePointerNumber number : {HighestMarker, LowestMarker}) {
        const CGaugePointer& marker = m_face.Pointer(number);
        if (marker.visible)
            DrawTriangle(painter, geometry, marker.value, marker.pointerColor, size * 0.7);
    }
    // A hidden value pointer still leaves the fill and all markers drawn.
    if (!value.visible)
        return;
    switch (value.style) {
    case BarPointer: DrawLineAcross(painter, geometry, value.value, value.pointerColor, 2.0); break;
    case LinePointer: DrawLineAcross(painter, geometry, value.value, value.pointerColor, 2.0); break;
    case NeedlePointer:
        DrawLineAcross(painter, geometry, value.value, value.pointerColor, 2.0);
        DrawTriangle(painter, geometry, value.value, value.pointerColor, size);
        break;
    // Every other pointer style draws only a triangle.
    default: DrawTriangle(painter, geometry, value.value, value.pointerColor, size); break;
    }
}

void CLinearGauge::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    // The cache is rebuilt when it is invalid or when its size in device pixels no longer matches,
    // as on moving to a screen of another pixel ratio.
    if (!m_faceValid || m_cachedFace.size() != size() * ratio) {
        m_geometry = ComputeGeometry();
        // QSize times a ratio rounds each side: a width of 101 at ratio 1.5 gives 152 device
        // pixels.
        m_cachedFace = QPixmap(size() * ratio);
        m_cachedFace.setDevicePixelRatio(ratio);
        // Every device pixel of the picture, which at a fractional scale reaches a little
        // beyond the gauge's rectangle.
        m_cachedFace.fill(CGaugeFace::ToColor(m_face.areaColor));
        QPainter facePainter(&m_cachedFace);
        DrawFace(facePainter, m_geometry);
        m_faceValid = true;
        // The counter counts how often the face has been redrawn.
        ++m_faceDraws;
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    m_face.FillEdges(painter, rect());
    painter.drawPixmap(0, 0, m_cachedFace);
    // The pointers use the geometry of the latest rebuild, which matches the cached picture.
    DrawPointers(painter, m_geometry);
}

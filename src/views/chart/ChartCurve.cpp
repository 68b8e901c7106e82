/*
 * Draws one chart line from points already reduced per pixel column. Consecutive points that round
 * to the same pixel column become one vertical stroke from their lowest to their highest pixel.
 * Neighbouring columns are joined from one column's last point to the next column's first. Each
 * stroke is clipped to the canvas widened by the pen width plus one pixel. Strokes at most one
 * pixel wide go into a list of filled bars and the rest into a list of lines, and each list is
 * painted in a single call.
 */
#include "views/chart/ChartCurve.h"

#include <qwt_scale_map.h>

#include <QLineF>
#include <QPainter>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

// The part of a segment within the rectangle (Liang-Barsky); false when none is.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rect)
{
    // The four edges are left, right, top and bottom. An edge parallel to the segment rejects it
    // only when the segment lies outside that edge. Entering edges raise t0 and leaving edges
    // lower t1. Example: a=(-10,5), b=(10,5) against a left edge at 0 gives t=-10/-20=0.5, so a
    // becomes (0,5).
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    for (int edge = 0; edge < 4; ++edge) {
        if (p[edge] == 0.0) {
            if (q[edge] < 0.0)
                return false;
            continue;
        }
        const double t = q[edge] / p[edge];
        if (p[edge] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // The start is copied because a is overwritten before b is worked out from it.
    const QPointF start = a;
    a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

// The points of one pixel column: where the line enters and leaves it, and its extent.
struct ColumnRun
{
    double x = 0.0;
    double first = 0.0;
    double last = 0.0;
    double low = 0.0;
    double high = 0.0;
};

} // namespace

CChartCurve::CChartCurve(const QString& title) : QwtPlotCurve(title) {}

void CChartCurve::drawCurve(QPainter* painter, int /*style*/, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                            const QRectF& canvasRect, int from, int to) const
{
    if (to <= from)
        return;
    // At least one pixel, so a zero-width pen still gives visible bars.
    const double width = std::max(pen().widthF(), 1.0);
    const QRectF bounds = canvasRect.adjusted(-width - 1, -width - 1, width + 1, width + 1);
    // Strokes between neighbouring columns are drawn as bars of the pen's width: the same
    // pixels as a stroked line, at a fraction of the cost.
    QVector<QRectF> bars;
    QVector<QLineF> lines;
    bars.reserve(2 * (to - from + 1));
    auto addStroke = [&](QPointF a, QPointF b) {
        if (!ClipSegment(a, b, bounds))
            return;
        if (std::fabs(b.x() - a.x()) <= 1.0) {
            const double middle = (a.x() + b.x()) / 2;
            bars.append(QRectF(middle - width / 2, std::min(a.y(), b.y()) - width / 2, width,
                               std::fabs(b.y() - a.y()) + width));
        } else {
            lines.append(QLineF(a, b));
        }
    };
    auto closeRun = [&](const ColumnRun& run) {
        if (run.low < run.high)
            addStroke(QPointF(run.x, run.low), QPointF(run.x, run.high));
    };
    ColumnRun run;
    for (int index = from; index <= to; ++index) {
        const QPointF point = sample(static_cast<size_t>(index));
        // Rounding makes every point in the same pixel column compare equal on x.
        const double x = std::round(xMap.transform(point.x()));
        const double y = std::round(yMap.transform(point.y()));
        if (index > from && x == run.x) {
            run.low = std::min(run.low, y);
            run.high = std::max(run.high, y);
            // last is where the line leaves the column, used to join it to the next column.
            run.last = y;
            continue;
        }
        if (index > from) {
            closeRun(run);
            addStroke(QPointF(run.x, run.last), QPointF(x, y));
        }
        run = {x, y, y, y, y};
    }
    closeRun(run);
    // Bars are filled in the pen's colour with no outline; lines are stroked with the pen itself.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(pen().color());
    painter->drawRects(bars);
    painter->setPen(pen());
    painter->drawLines(lines);
}

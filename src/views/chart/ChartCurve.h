#pragma once
// One line of the chart. Its data comes reduced to a few points per pixel column; it draws
// each column's points as one vertical stroke from their lowest to their highest pixel, joined
// to the next column by a straight segment, which is the picture a polyline through the
// points gives without drawing each column over several times.
#include <qwt_plot_curve.h>

class CChartCurve : public QwtPlotCurve
{
public:
    explicit CChartCurve(const QString& title);

protected:
    void drawCurve(QPainter* painter, int style, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                   const QRectF& canvasRect, int from, int to) const override;
};

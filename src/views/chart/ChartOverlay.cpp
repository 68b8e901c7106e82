/*
 * Paints the given items on an overlay over the plot canvas, each visible item with the plot's
 * current maps for its axes; the overlay lets mouse events through and uses no mask.
 */
#include "views/chart/ChartOverlay.h"

#include <qwt_plot.h>
#include <qwt_plot_item.h>

CChartOverlay::CChartOverlay(QwtPlot* plot) : QwtWidgetOverlay(plot->canvas()), m_plot(plot)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMaskMode(QwtWidgetOverlay::NoMask);
}

void CChartOverlay::drawOverlay(QPainter* painter) const
{
    const QRectF canvasRect = rect();
    for (const QwtPlotItem* item : m_items) {
        if (item->isVisible())
            item->draw(painter, m_plot->canvasMap(item->xAxis()), m_plot->canvasMap(item->yAxis()), canvasRect);
    }
}

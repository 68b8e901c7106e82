#pragma once
// What the chart draws over its plot area apart from the lines: the legend and the data
// cursor. They change with every playback tick; drawn on an overlay they move without drawing
// the lines again (the plot area repaints from its backing store).
#include <qwt_widget_overlay.h>

#include <vector>

class QwtPlot;
class QwtPlotItem;

class CChartOverlay : public QwtWidgetOverlay
{
public:
    // The overlay covers the plot's canvas.
    explicit CChartOverlay(QwtPlot* plot);

    // The items drawn, in order; they are not attached to the plot.
    void SetItems(std::vector<const QwtPlotItem*> items) { m_items = std::move(items); }

protected:
    void drawOverlay(QPainter* painter) const override;

private:
    QwtPlot* m_plot;
    std::vector<const QwtPlotItem*> m_items;
};

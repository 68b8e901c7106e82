#pragma once
// The labels of the chart's time axis: day fractions shown as clock times in the shape the
// zoom level asks for. The ticks stay the zoom level's; where the axis is too short for a label
// at each of them (a chart among the gauges is a gauge's width), only every k-th major tick is
// labelled, k the least that keeps the labels apart.
#include "views/chart/ChartTimeAxis.h"

#include <qwt_scale_draw.h>

#include <QList>

class CChartTimeScaleDraw : public QwtScaleDraw
{
public:
    void SetFormat(TimeLabelFormat format);
    TimeLabelFormat GetFormat() const { return m_format; }

    QwtText label(double days) const override;
    void draw(QPainter* painter, const QPalette& palette) const override;

    // The major ticks whose labels fit side by side in the font at the axis's present length.
    QList<double> FittingLabelledTicks(const QFont& font) const;
    // Those labelled when the axis was last drawn.
    const QList<double>& GetLabelledTicks() const { return m_labelled; }

protected:
    void drawLabel(QPainter* painter, double days) const override;

private:
    TimeLabelFormat m_format = TimeLabelFormat::MinuteSecondMilli;
    mutable QList<double> m_labelled;
};

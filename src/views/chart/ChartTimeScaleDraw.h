#pragma once
// The labels of the chart's time axis: day fractions shown as clock times in the shape the
// zoom level asks for.
#include "views/chart/ChartTimeAxis.h"

#include <qwt_scale_draw.h>

class CChartTimeScaleDraw : public QwtScaleDraw
{
public:
    void SetFormat(TimeLabelFormat format);
    TimeLabelFormat GetFormat() const { return m_format; }

    QwtText label(double days) const override;

private:
    TimeLabelFormat m_format = TimeLabelFormat::MinuteSecondMilli;
};

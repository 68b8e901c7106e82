#include "views/chart/ChartTimeScaleDraw.h"

void CChartTimeScaleDraw::SetFormat(TimeLabelFormat format)
{
    if (format == m_format)
        return;
    m_format = format;
    invalidateCache();
}

QwtText CChartTimeScaleDraw::label(double days) const
{
    return QwtText(QString::fromStdString(FormatTimeLabel(DaysToMs(days), m_format)));
}

/*
 * Turns axis positions in days into clock-time labels and thins the labels of the major ticks to
 * those that fit. SetFormat clears the base class's label cache so the new shape is drawn. draw
 * computes the labelled set with the painter's font before the base drawing runs, and drawLabel
 * then skips every tick outside that set.
 */
#include "views/chart/ChartTimeScaleDraw.h"

#include "views/ScaleLabels.h"

#include <qwt_scale_div.h>

#include <QPainter>

#include <cmath>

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

// The major ticks lie on whole multiples of one step: a label stays on the same time however
// the window scrolls, since the ticks labelled are those on multiples of k steps.
QList<double> CChartTimeScaleDraw::FittingLabelledTicks(const QFont& font) const
{
    const QwtScaleDiv& division = scaleDiv();
    QList<double> ticks;
    // Only ticks inside the division's range count, so a label is never planned for a tick that
    // falls off the axis.
    for (double tick : division.ticks(QwtScaleDiv::MajorTick)) {
        if (division.contains(tick))
            ticks.append(tick);
    }
    if (ticks.size() < 2)
        return ticks;
    // The gap between the first two ticks is taken as the spacing of them all.
    const double step = ticks[1] - ticks[0];
    std::vector<ScaleLabel> labels;
    std::vector<int> strides;
    for (double tick : ticks) {
        // Each tick's position is its whole multiple of the step, so which ticks are labelled
        // depends on time and not on where the window starts; the stride candidates are 1 up to
        // the tick count.
        labels.push_back({std::llround(tick / step), boundingLabelRect(font, tick)});
        strides.push_back(static_cast<int>(strides.size()) + 1);
    }
    const int stride = FittingLabelStride(labels, strides, LabelGap(font));
    QList<double> labelled;
    for (size_t index = 0; index < labels.size(); ++index) {
        if (IsLabelledAt(labels[index].position, stride))
            labelled.append(ticks[static_cast<int>(index)]);
    }
    return labelled;
}

void CChartTimeScaleDraw::draw(QPainter* painter, const QPalette& palette) const
{
    // Must run before the base draw, which calls drawLabel for each tick.
    m_labelled = FittingLabelledTicks(painter->font());
    QwtScaleDraw::draw(painter, palette);
}

void CChartTimeScaleDraw::drawLabel(QPainter* painter, double days) const
{
    // Compared by exact value against the ticks gathered in FittingLabelledTicks.
    if (m_labelled.contains(days))
        QwtScaleDraw::drawLabel(painter, days);
}

/*
 * Builds the division of a face's scale and decides which major ticks carry a label. GaugeScaleDiv
 * spaces the ticks evenly between the face's axis limits. FaceLabelRect gives where a label lands
 * for a straight or a round scale draw. FittingFaceLabels gathers those rectangles for the ticks
 * whose labels fit the room, then keeps every stride-th one by tick index.
 */
#include "views/gauges/GaugeScaleDraw.h"

#include "views/ScaleLabels.h"
#include "views/gauges/GaugeFace.h"

#include <qwt_round_scale_draw.h>
#include <qwt_scale_map.h>

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

QwtScaleDiv GaugeScaleDiv(const CGaugeFace& face)
{
    const double minimum = face.GetAxisMin();
    const double maximum = face.GetAxisMax();
    // For a span of 0 to 100 in five major divisions, the step is 20 and the major ticks fall at
    // 0, 20, …, 100.
    const double majorStep = (maximum - minimum) / CGaugeFace::kMajorDivisions;
    QList<double> majorTicks;
    QList<double> minorTicks;
    for (int major = 0; major <= CGaugeFace::kMajorDivisions; ++major) {
        const double at = minimum + major * majorStep;
        majorTicks << at;
        // The last major tick ends the scale, so no minor ticks follow it. Minor ticks start at 1
        // so that none repeats a major tick.
        if (major == CGaugeFace::kMajorDivisions)
            break;
        for (int minor = 1; minor < CGaugeFace::kMinorDivisions; ++minor)
            minorTicks << at + minor * majorStep / CGaugeFace::kMinorDivisions;
    }
    QwtScaleDiv division(minimum, maximum);
    division.setTicks(QwtScaleDiv::MajorTick, majorTicks);
    division.setTicks(QwtScaleDiv::MinorTick, minorTicks);
    return division;
}

QRectF FaceLabelRect(const QwtScaleDraw& draw, const QFont& font, double value)
{
    // A straight scale uses Qwt's own label rectangle.
    return draw.boundingLabelRect(font, value);
}

// As the round scale draws it: centred on the ray of the value, beyond the ticks and the
// spacing, at half its size further out.
QRectF FaceLabelRect(const QwtRoundScaleDraw& draw, const QFont& font, double value)
{
    const QSizeF size = draw.label(value).textSize(font);
    double radius = draw.radius();
    if (draw.hasComponent(QwtAbstractScaleDraw::Ticks) || draw.hasComponent(QwtAbstractScaleDraw::Backbone))
        radius += draw.spacing();
    if (draw.hasComponent(QwtAbstractScaleDraw::Ticks))
        radius += draw.tickLength(QwtScaleDiv::MajorTick);
    // The mapped value is taken as degrees clockwise from straight up. At 90 the sine is 1 and the
    // cosine is 0, so the label's centre lies radius plus half its width to the right of the
    // centre, at the centre's height.
    const double arc = qDegreesToRadians(draw.scaleMap().transform(value));
    const QPointF centre(draw.center().x() + (radius + size.width() / 2.0) * std::sin(arc),
                         draw.center().y() - (radius + size.height() / 2.0) * std::cos(arc));
    return QRectF(centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0, size.width(), size.height());
}

QList<double> FittingFaceLabels(const QwtScaleDiv& division, const std::function<QRectF(double)>& labelRect,
                                const QRectF& room, double gap)
{
    const QList<double> ticks = division.ticks(QwtScaleDiv::MajorTick);
    std::vector<ScaleLabel> labels;
    for (int index = 0; index < ticks.size(); ++index) {
        const QRectF rect = labelRect(ticks[index]);
        // A tick outside the division, or whose label leaves a non-null room, gets no label. A
        // null room accepts every label. Each label keeps its tick index as its position, so
        // strides count over all ticks, not only the kept ones.
        if (division.contains(ticks[index]) && (room.isNull() || room.contains(rect)))
            labels.push_back({index, rect});
    }
    // Strides that label the maximum as well as the minimum, then one that labels the minimum
    // alone.
    const int divisions = std::max(static_cast<int>(ticks.size()) - 1, 1);
    std::vector<int> strides;
    for (int stride = 1; stride <= divisions; ++stride) {
        if (divisions % stride == 0)
            strides.push_back(stride);
    }
    strides.push_back(divisions + 1);
    const int stride = FittingLabelStride(labels, strides, gap);
    QList<double> labelled;
    for (const ScaleLabel& label : labels) {
        // A label's position is its tick index, so it converts back to an index into ticks.
        if (IsLabelledAt(label.position, stride))
            labelled.append(ticks[static_cast<int>(label.position)]);
    }
    return labelled;
}

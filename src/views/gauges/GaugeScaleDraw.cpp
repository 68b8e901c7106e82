#include "views/gauges/GaugeScaleDraw.h"

#include "views/gauges/GaugeFace.h"

QwtScaleDiv GaugeScaleDiv(const CGaugeFace& face)
{
    const double minimum = face.GetAxisMin();
    const double maximum = face.GetAxisMax();
    const double majorStep = (maximum - minimum) / CGaugeFace::kMajorDivisions;
    QList<double> majorTicks;
    QList<double> minorTicks;
    for (int major = 0; major <= CGaugeFace::kMajorDivisions; ++major) {
        const double at = minimum + major * majorStep;
        majorTicks << at;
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

#include "views/ScaleLabels.h"

#include <QFont>
#include <QFontMetricsF>

namespace {

bool StandApart(const QRectF& a, const QRectF& b, double gap)
{
    const double half = gap / 2.0;
    return !a.adjusted(-half, -half, half, half).intersects(b.adjusted(-half, -half, half, half));
}

// Every two labels drawn at the stride, not only neighbours: a dial's first and last labels
// meet below its hub.
bool LabelsStandApart(const std::vector<ScaleLabel>& labels, int stride, double gap)
{
    std::vector<const QRectF*> drawn;
    for (const ScaleLabel& label : labels) {
        if (!IsLabelledAt(label.position, stride))
            continue;
        for (const QRectF* other : drawn) {
            if (!StandApart(*other, label.rect, gap))
                return false;
        }
        drawn.push_back(&label.rect);
    }
    return true;
}

} // namespace

int FittingLabelStride(const std::vector<ScaleLabel>& labels, const std::vector<int>& strides, double gap)
{
    for (int stride : strides) {
        if (LabelsStandApart(labels, stride, gap))
            return stride;
    }
    return strides.empty() ? 1 : strides.back();
}

bool IsLabelledAt(int64_t position, int stride)
{
    return stride <= 1 || position % stride == 0;
}

double LabelGap(const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
}

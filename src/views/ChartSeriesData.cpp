#include "views/ChartSeriesData.h"

#include "data/ParamDescriptor.h"
#include "views/ChartTimeAxis.h"

#include <algorithm>

namespace {

// Samples per block of kept extremes.
constexpr size_t kBlockSize = 64;
// Up to this many samples per column the samples are drawn as they are.
constexpr size_t kPointsPerColumn = 4;

} // namespace

void CChartSeriesData::Invalidate()
{
    m_invalid = true;
}

void CChartSeriesData::Sync(const CParamDescriptor* channel)
{
    const size_t count = channel ? static_cast<size_t>(channel->GetCount()) : 0;
    m_rangeMin = channel ? channel->GetMin() : 0.0;
    m_rangeMax = channel ? channel->GetMax() : 0.0;
    if (m_invalid || count < m_times.size()) {
        m_times.clear();
        m_values.clear();
        m_blocks.clear();
        m_invalid = false;
    }
    m_reduced = false;
    if (count == m_times.size())
        return;
    m_times.reserve(count);
    m_values.reserve(count);
    for (size_t index = m_times.size(); index < count; ++index) {
        const auto sampleIndex = static_cast<int32_t>(index);
        Append(static_cast<int32_t>(channel->GetSample(sampleIndex).GetTime()),
               static_cast<float>(channel->GetValue(sampleIndex)));
    }
    m_reduced = false;
}

void CChartSeriesData::Append(int32_t time, float value)
{
    if (m_values.empty()) {
        m_minimum = m_maximum = value;
        m_smallestPositive = 0.0f;
    }
    m_minimum = std::min(m_minimum, value);
    m_maximum = std::max(m_maximum, value);
    if (value > 0.0f && (m_smallestPositive == 0.0f || value < m_smallestPositive))
        m_smallestPositive = value;
    m_times.push_back(time);
    m_values.push_back(value);
    ExtendBlock(m_values.size() - 1);
}

void CChartSeriesData::ExtendBlock(size_t index)
{
    const float value = m_values[index];
    const auto sampleIndex = static_cast<int32_t>(index);
    if (index / kBlockSize == m_blocks.size()) {
        m_blocks.push_back({value, value, sampleIndex, sampleIndex});
        return;
    }
    Block& block = m_blocks.back();
    if (value < block.minimum) {
        block.minimum = value;
        block.minIndex = sampleIndex;
    }
    if (value > block.maximum) {
        block.maximum = value;
        block.maxIndex = sampleIndex;
    }
}

void CChartSeriesData::SetValueMode(ValueMode mode)
{
    m_mode = mode;
    m_reduced = false;
}

void CChartSeriesData::SetColumns(int columns)
{
    columns = std::max(columns, 1);
    if (columns != m_columns) {
        m_columns = columns;
        m_reduced = false;
    }
}

void CChartSeriesData::SetWindow(double firstDays, double lastDays)
{
    if (firstDays != m_windowFirst || lastDays != m_windowLast) {
        m_windowFirst = firstDays;
        m_windowLast = lastDays;
        m_reduced = false;
    }
}

void CChartSeriesData::setRectOfInterest(const QRectF& rect)
{
    SetWindow(rect.left(), rect.right());
}

size_t CChartSeriesData::size() const
{
    if (!m_reduced) {
        Reduce();
        m_reduced = true;
    }
    return m_points.size();
}

QPointF CChartSeriesData::sample(size_t index) const
{
    size();
    return index < m_points.size() ? m_points[index] : QPointF();
}

QRectF CChartSeriesData::boundingRect() const
{
    if (m_times.empty())
        return QRectF(0.0, 0.0, -1.0, -1.0);
    const double left = MsToDays(m_times.front());
    const double right = MsToDays(m_times.back());
    const double bottom = Height(m_minimum);
    const double top = Height(m_maximum);
    return QRectF(left, bottom, right - left, top - bottom);
}

double CChartSeriesData::Height(float value) const
{
    switch (m_mode) {
    case ValueMode::Linear:
        break;
    case ValueMode::Logarithmic:
        if (value <= 0.0f)
            return m_smallestPositive > 0.0f ? m_smallestPositive : 1.0;
        break;
    case ValueMode::Normalised:
        return m_rangeMin < m_rangeMax ? (value - m_rangeMin) / (m_rangeMax - m_rangeMin) : 0.0;
    }
    return value;
}

// The sample at or before the window's start and the one at or after its end belong to the
// line as well, so that it runs on past the edges.
void CChartSeriesData::Reduce() const
{
    m_points.clear();
    m_lastAdded = SIZE_MAX;
    if (m_times.empty())
        return;
    const double firstMs = m_windowFirst * kMsPerDay;
    const double lastMs = m_windowLast * kMsPerDay;
    const auto begin = m_times.begin();
    const auto afterFirst = std::upper_bound(begin, m_times.end(), firstMs);
    const size_t first = afterFirst == begin ? 0 : static_cast<size_t>(afterFirst - begin) - 1;
    const auto atLast = std::lower_bound(afterFirst, m_times.end(), lastMs);
    const size_t last = atLast == m_times.end() ? m_times.size() - 1 : static_cast<size_t>(atLast - begin);
    const auto columns = static_cast<size_t>(m_columns);
    if (last < first)
        return;
    if (last - first + 1 <= kPointsPerColumn * columns) {
        for (size_t index = first; index <= last; ++index)
            AddPoint(index);
        return;
    }
    AddPoint(first);
    const double width = (lastMs - firstMs) / static_cast<double>(columns);
    size_t start = first + 1;
    for (size_t column = 0; column < columns && start < last; ++column) {
        const double boundary = firstMs + width * static_cast<double>(column + 1);
        const size_t end = column + 1 == columns
                               ? last
                               : static_cast<size_t>(std::lower_bound(begin + static_cast<ptrdiff_t>(start),
                                                                      begin + static_cast<ptrdiff_t>(last), boundary) -
                                                     begin);
        if (end > start)
            ReduceColumn(start, end);
        start = end;
    }
    AddPoint(last);
}

void CChartSeriesData::ReduceColumn(size_t first, size_t end) const
{
    size_t low = first;
    size_t high = first;
    FindExtremes(first, end, low, high);
    AddPoint(first);
    AddPoint(std::min(low, high));
    AddPoint(std::max(low, high));
    AddPoint(end - 1);
}

void CChartSeriesData::FindExtremes(size_t first, size_t end, size_t& low, size_t& high) const
{
    low = high = first;
    float lowest = m_values[first];
    float highest = lowest;
    auto take = [&](float minimum, size_t minIndex, float maximum, size_t maxIndex) {
        if (minimum < lowest) {
            lowest = minimum;
            low = minIndex;
        }
        if (maximum > highest) {
            highest = maximum;
            high = maxIndex;
        }
    };
    size_t index = first;
    while (index < end) {
        if (index % kBlockSize == 0 && index + kBlockSize <= end) {
            const Block& block = m_blocks[index / kBlockSize];
            take(block.minimum, static_cast<size_t>(block.minIndex), block.maximum, static_cast<size_t>(block.maxIndex));
            index += kBlockSize;
        } else {
            take(m_values[index], index, m_values[index], index);
            ++index;
        }
    }
}

void CChartSeriesData::AddPoint(size_t index) const
{
    if (index == m_lastAdded)
        return;
    m_lastAdded = index;
    m_points.emplace_back(MsToDays(m_times[index]), Height(m_values[index]));
}

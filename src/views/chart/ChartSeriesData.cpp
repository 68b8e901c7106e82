#include "views/chart/ChartSeriesData.h"

#include "data/ParamDescriptor.h"
#include "views/chart/ChartTimeAxis.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples per block of kept extremes.
constexpr size_t kBlockSize = 64;
// Up to this many samples per column the samples are drawn as they are.
constexpr size_t kPointsPerColumn = 4;
// From this many samples per column on, columns are whole blocks.
constexpr size_t kSnapSamplesPerColumn = 4 * kBlockSize;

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
    if (m_invalid || count < m_samples.size()) {
        m_samples.clear();
        m_blocks.clear();
        m_invalid = false;
    }
    m_reduced = false;
    if (count == m_samples.size())
        return;
    m_samples.reserve(count);
    for (size_t index = m_samples.size(); index < count; ++index) {
        const auto sampleIndex = static_cast<int32_t>(index);
        Append(static_cast<int32_t>(channel->GetSample(sampleIndex).GetTime()),
               static_cast<float>(channel->GetValue(sampleIndex)));
    }
}

void CChartSeriesData::Append(int32_t time, float value)
{
    if (m_samples.empty()) {
        m_minimum = m_maximum = value;
        m_smallestPositive = 0.0f;
    }
    m_minimum = std::min(m_minimum, value);
    m_maximum = std::max(m_maximum, value);
    if (value > 0.0f && (m_smallestPositive == 0.0f || value < m_smallestPositive))
        m_smallestPositive = value;
    const Sample sample{time, value};
    ExtendBlock(sample);
    m_samples.push_back(sample);
}

void CChartSeriesData::ExtendBlock(const Sample& sample)
{
    if (m_samples.size() % kBlockSize == 0) {
        m_blocks.push_back({sample, sample, sample, sample});
        return;
    }
    Block& block = m_blocks.back();
    block.last = sample;
    if (sample.value < block.minimum.value)
        block.minimum = sample;
    if (sample.value > block.maximum.value)
        block.maximum = sample;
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
    if (m_samples.empty())
        return QRectF(0.0, 0.0, -1.0, -1.0);
    const double left = MsToDays(m_samples.front().time);
    const double right = MsToDays(m_samples.back().time);
    const double bottom = Height(m_minimum);
    const double top = Height(m_maximum);
    return QRectF(left, bottom, right - left, top - bottom);
}

double CChartSeriesData::Height(float value) const
{
    switch (m_mode) {
    case ValueMode::Linear: break;
    case ValueMode::Logarithmic:
        if (value <= 0.0f)
            return m_smallestPositive > 0.0f ? m_smallestPositive : 1.0;
        break;
    case ValueMode::Normalised: return m_rangeMin < m_rangeMax ? (value - m_rangeMin) / (m_rangeMax - m_rangeMin) : 0.0;
    }
    return value;
}

// The sample at or before the window's start and the one at or after its end belong to the
// line as well, so that it runs on past the edges.
void CChartSeriesData::Reduce() const
{
    m_points.clear();
    if (m_samples.empty())
        return;
    const double firstMs = m_windowFirst * kMsPerDay;
    const double lastMs = m_windowLast * kMsPerDay;
    auto before = [](double time, const Sample& sample) { return time < sample.time; };
    auto after = [](const Sample& sample, double time) { return sample.time < time; };
    const auto begin = m_samples.begin();
    const auto afterFirst = std::upper_bound(begin, m_samples.end(), firstMs, before);
    const size_t first = afterFirst == begin ? 0 : static_cast<size_t>(afterFirst - begin) - 1;
    const auto atLast = std::lower_bound(afterFirst, m_samples.end(), lastMs, after);
    const size_t last = atLast == m_samples.end() ? m_samples.size() - 1 : static_cast<size_t>(atLast - begin);
    const auto columns = static_cast<size_t>(m_columns);
    AddPoint(m_samples[first]);
    if (last - first + 1 <= kPointsPerColumn * columns) {
        for (size_t index = first + 1; index <= last; ++index)
            AddPoint(m_samples[index]);
        return;
    }
    // With many samples per column, columns end at block boundaries: the columns' extremes
    // then come from the blocks alone, and a boundary moves by less than a quarter column.
    m_snapToBlocks = last - first + 1 >= kSnapSamplesPerColumn * columns;
    m_searchBlock = 0;
    const double width = (lastMs - firstMs) / static_cast<double>(columns);
    size_t start = first + 1;
    for (size_t column = 0; column < columns && start < last; ++column) {
        const double boundary = firstMs + width * static_cast<double>(column + 1);
        const size_t end = column + 1 == columns ? last : FindColumnEnd(start, last, boundary);
        if (end > start)
            ReduceColumn(start, end);
        start = std::max(start, end);
    }
    AddPoint(m_samples[last]);
}

size_t CChartSeriesData::FindColumnEnd(size_t start, size_t limit, double boundary) const
{
    // Times are whole milliseconds: below the boundary means below its ceiling.
    const auto end = static_cast<int32_t>(std::clamp(std::ceil(boundary), -2147483648.0, 2147483647.0));
    if (m_snapToBlocks)
        return std::clamp(FindBlockAt(end) * kBlockSize, start, limit);
    size_t low = start;
    size_t step = 1;
    while (low + step < limit && m_samples[low + step].time < end) {
        low += step;
        step *= 2;
    }
    const auto from = m_samples.begin() + static_cast<ptrdiff_t>(low);
    const auto to = m_samples.begin() + static_cast<ptrdiff_t>(std::min(low + step, limit));
    const auto found = std::lower_bound(from, to, end, [](const Sample& sample, int32_t t) { return sample.time < t; });
    return static_cast<size_t>(found - m_samples.begin());
}

// The first block that starts at or after the time, searched forward from the last one found:
// columns follow one another, so the search stays among blocks that are read next anyway.
size_t CChartSeriesData::FindBlockAt(int32_t time) const
{
    size_t low = m_searchBlock;
    size_t step = 1;
    while (low + step < m_blocks.size() && m_blocks[low + step].first.time < time) {
        low += step;
        step *= 2;
    }
    const auto from = m_blocks.begin() + static_cast<ptrdiff_t>(low);
    const auto to = m_blocks.begin() + static_cast<ptrdiff_t>(std::min(low + step, m_blocks.size()));
    const auto found =
        std::lower_bound(from, to, time, [](const Block& block, int32_t t) { return block.first.time < t; });
    m_searchBlock = static_cast<size_t>(found - m_blocks.begin());
    return m_searchBlock;
}

void CChartSeriesData::ReduceColumn(size_t first, size_t end) const
{
    Sample low{};
    Sample high{};
    bool lowFirst = true;
    FindExtremes(first, end, low, high, lowFirst);
    // Columns of whole blocks take their ends from the blocks too.
    AddPoint(first % kBlockSize == 0 ? m_blocks[first / kBlockSize].first : m_samples[first]);
    AddPoint(lowFirst ? low : high);
    AddPoint(lowFirst ? high : low);
    AddPoint(end % kBlockSize == 0 ? m_blocks[end / kBlockSize - 1].last : m_samples[end - 1]);
}

void CChartSeriesData::FindExtremes(size_t first, size_t end, Sample& low, Sample& high, bool& lowFirst) const
{
    low = high = m_samples[first];
    size_t lowIndex = first;
    size_t highIndex = first;
    auto takeSamples = [&](size_t from, size_t to) {
        for (size_t index = from; index < to; ++index) {
            const Sample& sample = m_samples[index];
            if (sample.value < low.value) {
                low = sample;
                lowIndex = index;
            }
            if (sample.value > high.value) {
                high = sample;
                highIndex = index;
            }
        }
    };
    // Samples up to the first whole block, the whole blocks, then the rest. Within a block
    // the order of the extremes follows their times.
    const size_t blocksBegin = std::min((first + kBlockSize - 1) / kBlockSize * kBlockSize, end);
    const size_t blocksEnd = std::max(end / kBlockSize * kBlockSize, blocksBegin);
    takeSamples(first, blocksBegin);
    for (size_t block = blocksBegin / kBlockSize; block < blocksEnd / kBlockSize; ++block) {
        const Block& extremes = m_blocks[block];
        const size_t blockIndex = block * kBlockSize;
        if (extremes.minimum.value < low.value) {
            low = extremes.minimum;
            lowIndex = blockIndex;
        }
        if (extremes.maximum.value > high.value) {
            high = extremes.maximum;
            highIndex = blockIndex;
        }
    }
    takeSamples(blocksEnd, end);
    lowFirst = lowIndex != highIndex ? lowIndex < highIndex : low.time <= high.time;
}

// A point equal to the one before (a column end that is also its extreme) is drawn once.
void CChartSeriesData::AddPoint(const Sample& sample) const
{
    const QPointF point(MsToDays(sample.time), Height(sample.value));
    if (!m_points.empty() && m_points.back().x() == point.x() && m_points.back().y() == point.y())
        return;
    m_points.push_back(point);
}

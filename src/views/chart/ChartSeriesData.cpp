#include "views/chart/ChartSeriesData.h"

#include "data/ParamDescriptor.h"
#include "views/chart/ChartTimeAxis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Samples per block and per sub-block of kept extremes.
constexpr size_t kBlockSize = 64;
constexpr size_t kSubBlockSize = 8;
static_assert(kBlockSize % kSubBlockSize == 0, "blocks are whole sub-blocks");
// Up to this many samples per column the samples are drawn as they are.
constexpr size_t kPointsPerColumn = 4;
// From this many samples per column on, columns are whole blocks.
constexpr size_t kSnapSamplesPerColumn = 4 * kBlockSize;
// A window sample's time or value not read yet; a time or value read that happens to be the
// same is merely read again the next time.
constexpr int32_t kUnreadTime = -2147483647 - 1;
constexpr uint32_t kUnreadValue = 0x7FC0DA7Au; // a NaN of its own

// The first index of [from, to) for which below is false; below holds for a leading part.
template <typename Below>
size_t PartitionPoint(size_t from, size_t to, Below below)
{
    while (from < to) {
        const size_t middle = from + (to - from) / 2;
        if (below(middle))
            from = middle + 1;
        else
            to = middle;
    }
    return from;
}

} // namespace

void CChartSeriesData::Invalidate()
{
    m_read.invalid = true;
    m_reduced = false;
}

void CChartSeriesData::Sync(const CParamDescriptor* channel)
{
    if (channel != m_read.channel) {
        m_read.channel = channel;
        m_read.invalid = true;
    }
    ReadChannel();
    m_reduced = false;
}

void CChartSeriesData::ReadChannel() const
{
    ReadState& read = m_read;
    const CParamDescriptor* channel = read.channel;
    const size_t count = channel ? static_cast<size_t>(channel->GetCount()) : 0;
    const double rangeMin = channel ? channel->GetMin() : 0.0;
    const double rangeMax = channel ? channel->GetMax() : 0.0;
    if (rangeMin != read.rangeMin || rangeMax != read.rangeMax) {
        read.rangeMin = rangeMin;
        read.rangeMax = rangeMax;
        m_reduced = false;
    }
    if (read.invalid || count < read.count) {
        read.count = 0;
        read.blocks.clear();
        read.subBlocks.clear();
        read.invalid = false;
        DropWindowSamples();
        m_reduced = false;
    }
    if (count == read.count)
        return;
    m_reduced = false;
    if (read.blocks.empty()) {
        read.blocks.reserve((count + kBlockSize - 1) / kBlockSize);
        read.subBlocks.reserve((count + kSubBlockSize - 1) / kSubBlockSize);
    }
    for (size_t index = read.count; index < count; ++index)
        Append({ReadTime(index), ReadValue(index)});
}

void CChartSeriesData::Append(const Sample& sample) const
{
    ReadState& read = m_read;
    const float value = sample.value;
    if (read.count == 0) {
        read.minimum = read.maximum = value;
        read.smallestPositive = 0.0f;
    }
    read.minimum = std::min(read.minimum, value);
    read.maximum = std::max(read.maximum, value);
    if (value > 0.0f && (read.smallestPositive == 0.0f || value < read.smallestPositive))
        read.smallestPositive = value;
    if (read.count % kBlockSize == 0) {
        read.blocks.push_back({sample, sample, sample, sample});
    } else {
        Block& block = read.blocks.back();
        block.last = sample;
        if (value < block.minimum.value)
            block.minimum = sample;
        if (value > block.maximum.value)
            block.maximum = sample;
    }
    const auto at = static_cast<uint8_t>(read.count % kSubBlockSize);
    if (at == 0) {
        read.subBlocks.push_back({value, value, 0, 0});
    } else {
        SubBlock& subBlock = read.subBlocks.back();
        if (value < subBlock.minimum) {
            subBlock.minimum = value;
            subBlock.minimumAt = at;
        }
        if (value > subBlock.maximum) {
            subBlock.maximum = value;
            subBlock.maximumAt = at;
        }
    }
    ++read.count;
}

void CChartSeriesData::KeepWindowSamples(size_t first, size_t end) const
{
    const size_t oldFrom = m_window.from;
    const size_t oldEnd = oldFrom + m_window.samples.size();
    if (first == oldFrom && end == oldEnd)
        return;
    std::vector<WindowSample> samples(end - first, WindowSample{kUnreadTime, kUnreadValue});
    const size_t keptFrom = std::max(first, oldFrom);
    const size_t keptEnd = std::min(end, oldEnd);
    if (keptFrom < keptEnd) {
        const auto kept = m_window.samples.begin() + static_cast<ptrdiff_t>(keptFrom - oldFrom);
        std::copy(kept, kept + static_cast<ptrdiff_t>(keptEnd - keptFrom),
                  samples.begin() + static_cast<ptrdiff_t>(keptFrom - first));
    }
    m_window.from = first;
    m_window.samples.swap(samples);
}

void CChartSeriesData::DropWindowSamples() const
{
    m_window.from = 0;
    std::vector<WindowSample>().swap(m_window.samples);
}

CChartSeriesData::WindowSample* CChartSeriesData::FindWindowSample(size_t index) const
{
    const bool kept = index >= m_window.from && index - m_window.from < m_window.samples.size();
    return kept ? &m_window.samples[index - m_window.from] : nullptr;
}

CChartSeriesData::Sample CChartSeriesData::SampleAt(size_t index) const
{
    if (WindowSample* kept = FindWindowSample(index)) {
        if (kept->time != kUnreadTime && kept->valueBits != kUnreadValue) {
            Sample sample{kept->time, 0.0f};
            std::memcpy(&sample.value, &kept->valueBits, sizeof sample.value);
            return sample;
        }
    }
    return {TimeAt(index), ValueAt(index)};
}

int32_t CChartSeriesData::TimeAt(size_t index) const
{
    WindowSample* kept = FindWindowSample(index);
    if (!kept)
        return ReadTime(index);
    if (kept->time == kUnreadTime)
        kept->time = ReadTime(index);
    return kept->time;
}

float CChartSeriesData::ValueAt(size_t index) const
{
    WindowSample* kept = FindWindowSample(index);
    if (!kept)
        return ReadValue(index);
    float value = 0.0f;
    if (kept->valueBits == kUnreadValue) {
        value = ReadValue(index);
        std::memcpy(&kept->valueBits, &value, sizeof value);
    } else {
        std::memcpy(&value, &kept->valueBits, sizeof value);
    }
    return value;
}

int32_t CChartSeriesData::ReadTime(size_t index) const
{
    return static_cast<int32_t>(m_read.channel->GetSampleTime(static_cast<int32_t>(index)));
}

float CChartSeriesData::ReadValue(size_t index) const
{
    return static_cast<float>(m_read.channel->GetValue(static_cast<int32_t>(index)));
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
    ReadChannel();
    if (!m_reduced) {
        Reduce();
        m_reduced = true;
    }
    return m_points.size();
}

QPointF CChartSeriesData::sample(size_t index) const
{
    if (!m_reduced)
        size();
    return index < m_points.size() ? m_points[index] : QPointF();
}

QRectF CChartSeriesData::boundingRect() const
{
    ReadChannel();
    if (m_read.count == 0)
        return QRectF(0.0, 0.0, -1.0, -1.0);
    const double left = MsToDays(m_read.blocks.front().first.time);
    const double right = MsToDays(m_read.blocks.back().last.time);
    const double bottom = Height(m_read.minimum);
    const double top = Height(m_read.maximum);
    return QRectF(left, bottom, right - left, top - bottom);
}

double CChartSeriesData::Height(float value) const
{
    switch (m_mode) {
    case ValueMode::Linear: break;
    case ValueMode::Logarithmic:
        if (value <= 0.0f)
            return m_read.smallestPositive > 0.0f ? m_read.smallestPositive : 1.0;
        break;
    case ValueMode::Normalised:
        return m_read.rangeMin < m_read.rangeMax ? (value - m_read.rangeMin) / (m_read.rangeMax - m_read.rangeMin)
                                                 : 0.0;
    }
    return value;
}

// The sample at or before the window's start and the one at or after its end belong to the
// line as well, so that it runs on past the edges.
void CChartSeriesData::Reduce() const
{
    m_points.clear();
    const size_t count = m_read.count;
    if (count == 0)
        return;
    const double firstMs = m_windowFirst * kMsPerDay;
    const double lastMs = m_windowLast * kMsPerDay;
    const size_t afterFirst = PartitionPoint(0, count, [&](size_t index) { return TimeAt(index) <= firstMs; });
    const size_t first = afterFirst == 0 ? 0 : afterFirst - 1;
    const size_t atLast = PartitionPoint(afterFirst, count, [&](size_t index) { return TimeAt(index) < lastMs; });
    const size_t last = atLast == count ? count - 1 : atLast;
    const auto columns = static_cast<size_t>(m_columns);
    if (last - first + 1 < kSnapSamplesPerColumn * columns)
        KeepWindowSamples(first, last + 1);
    else
        DropWindowSamples();
    AddPoint(SampleAt(first));
    if (last - first + 1 <= kPointsPerColumn * columns) {
        for (size_t index = first + 1; index <= last; ++index)
            AddPoint(SampleAt(index));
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
    AddPoint(SampleAt(last));
}

size_t CChartSeriesData::FindColumnEnd(size_t start, size_t limit, double boundary) const
{
    // Times are whole milliseconds: below the boundary means below its ceiling.
    const auto end = static_cast<int32_t>(std::clamp(std::ceil(boundary), -2147483648.0, 2147483647.0));
    const size_t block = FindBlockAt(end);
    if (m_snapToBlocks)
        return std::clamp(block * kBlockSize, start, limit);
    // The column ends within the block before that one, or where that one starts.
    const size_t from = std::clamp(block == 0 ? 0 : (block - 1) * kBlockSize, start, limit);
    const size_t to = std::clamp(block * kBlockSize, from, limit);
    return PartitionPoint(from, to, [&](size_t index) { return TimeAt(index) < end; });
}

// The first block that starts at or after the time, searched forward from the last one found:
// columns follow one another, so the search stays among blocks that are read next anyway.
size_t CChartSeriesData::FindBlockAt(int32_t time) const
{
    const std::vector<Block>& blocks = m_read.blocks;
    size_t low = m_searchBlock;
    size_t step = 1;
    while (low + step < blocks.size() && blocks[low + step].first.time < time) {
        low += step;
        step *= 2;
    }
    m_searchBlock = PartitionPoint(low, std::min(low + step, blocks.size()),
                                   [&](size_t block) { return blocks[block].first.time < time; });
    return m_searchBlock;
}

void CChartSeriesData::ReduceColumn(size_t first, size_t end) const
{
    const Column column = SummariseColumn(first, end);
    AddPoint(column.first);
    AddPoint(column.lowFirst ? column.low : column.high);
    AddPoint(column.lowFirst ? column.high : column.low);
    AddPoint(column.last);
}

// The column's samples are taken in order, each as part of the largest whole block or
// sub-block that starts with it, else alone: only samples alone are read one by one. Columns of
// whole blocks take their ends from the blocks too. Within a block the order of the extremes
// follows their times.
CChartSeriesData::Column CChartSeriesData::SummariseColumn(size_t first, size_t end) const
{
    const std::vector<Block>& blocks = m_read.blocks;
    const std::vector<SubBlock>& subBlocks = m_read.subBlocks;
    Column column;
    column.first = first % kBlockSize == 0 ? blocks[first / kBlockSize].first : SampleAt(first);
    // An extreme so far; one found by value alone has its time read at the end.
    struct Extreme
    {
        Sample sample;
        size_t index;
        bool timeUnread;
    };
    Extreme low{column.first, first, false};
    Extreme high = low;
    auto takeValue = [&](float value, size_t index) {
        if (value < low.sample.value)
            low = {{0, value}, index, true};
        if (value > high.sample.value)
            high = {{0, value}, index, true};
    };
    enum { LastOfBlock, LastOfSubBlock, LastAlone } lastTaken = LastAlone;
    float lastValue = column.first.value;
    for (size_t index = first; index < end;) {
        if (index % kBlockSize == 0 && index + kBlockSize <= end) {
            const Block& block = blocks[index / kBlockSize];
            if (block.minimum.value < low.sample.value)
                low = {block.minimum, index, false};
            if (block.maximum.value > high.sample.value)
                high = {block.maximum, index, false};
            column.last = block.last;
            lastTaken = LastOfBlock;
            index += kBlockSize;
        } else if (index % kSubBlockSize == 0 && index + kSubBlockSize <= end) {
            const SubBlock& subBlock = subBlocks[index / kSubBlockSize];
            takeValue(subBlock.minimum, index + subBlock.minimumAt);
            takeValue(subBlock.maximum, index + subBlock.maximumAt);
            lastTaken = LastOfSubBlock;
            index += kSubBlockSize;
        } else {
            lastValue = index == first ? column.first.value : ValueAt(index);
            takeValue(lastValue, index);
            lastTaken = LastAlone;
            ++index;
        }
    }
    if (low.timeUnread)
        low.sample.time = TimeAt(low.index);
    if (high.timeUnread)
        high.sample.time = TimeAt(high.index);
    column.low = low.sample;
    column.high = high.sample;
    if (lastTaken == LastOfSubBlock)
        column.last = SampleAt(end - 1);
    else if (lastTaken == LastAlone)
        column.last = end - 1 == first ? column.first : Sample{TimeAt(end - 1), lastValue};
    column.lowFirst = low.index != high.index ? low.index < high.index : low.sample.time <= high.sample.time;
    return column;
}

// A point equal to the one before (a column end that is also its extreme) is drawn once.
void CChartSeriesData::AddPoint(const Sample& sample) const
{
    const QPointF point(MsToDays(sample.time), Height(sample.value));
    if (!m_points.empty() && m_points.back().x() == point.x() && m_points.back().y() == point.y())
        return;
    m_points.push_back(point);
}

/*
 * Checks how CChartSeriesData turns a log channel into the points of a chart line. The fixture
 * fills channels of a CLogData with two-byte samples 10 ms apart, each tied to a CPidRecord whose
 * scaling comes from a FakeConverterSource. A test calls Sync with a channel, sets a column count
 * and a time window in days, and reads the points back through size and sample. The cases cover
 * reducing a long span to a few points per column, spans drawn sample by sample, the value axis
 * modes, reading appended samples, and a change of display units.
 */
#include "views/chart/ChartSeriesData.h"
#include "data/DisplayUnits.h"
#include "data/FakeConverterSource.h"
#include "data/LogData.h"
#include "data/ParamDescriptor.h"
#include "data/PidAddress.h"
#include "views/chart/ChartTimeAxis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

class ChartSeriesDataTest : public testing::Test
{
protected:
    // Each scaling is added and linked before its record is made from it. Scaling 2 takes 40 off
    // the raw value, so raw 40 reads 0 C, which the units test relies on. SetSize(2) matches the
    // two-byte raw values AddChannel writes.
    ChartSeriesDataTest()
    {
        m_source.AddScaling(1, 1.0f, 1.0f, 0.0f, "rpm");
        m_source.AddLink(1, 1, 0);
        m_record = MakeRecord(m_source, 1, 12);
        m_record.SetSize(2);
        m_source.AddScaling(2, 1.0f, 1.0f, -40.0f, "C");
        m_source.AddLink(2, 2, 0);
        m_coolant = MakeRecord(m_source, 2, 5);
        m_coolant.SetSize(2);
    }

    // A channel of count two-byte samples, one every 10 ms from time 0, of the given values.
    CParamDescriptor* AddChannel(int count, const std::function<uint32_t(int)>& value)
    {
        return AddChannel(m_record, count, value);
    }
    // Sample index i lies at i * 10 ms, so 100000 samples end at 999990 ms. ComputeRange runs
    // after the last sample so that GetMin and GetMax, which the normalised mode reads, cover
    // every sample.
    CParamDescriptor* AddChannel(CPidRecord& record, int count, const std::function<uint32_t(int)>& value)
    {
        CPidAddress address;
        address.SetAddress64(record.GetParamAddr());
        address.SetPidRecord(&record);
        CParamDescriptor* channel = m_log.FindOrAddParam(address);
        for (int index = 0; index < count; ++index) {
            CParamValue sample;
            sample.SetRawValue(value(index), 2);
            sample.SetTime(static_cast<uint32_t>(index * 10));
            channel->AppendSample(sample);
        }
        channel->ComputeRange();
        return channel;
    }

    // Reads the line only through size and sample, the calls a chart makes, so each test sees what
    // would be drawn.
    static std::vector<QPointF> Points(const CChartSeriesData& data)
    {
        std::vector<QPointF> points;
        for (size_t index = 0; index < data.size(); ++index)
            points.push_back(data.sample(index));
        return points;
    }

    // Turns each point's x, in days, back into whole milliseconds; ChartTimeAxisTest shows this
    // round trip is exact, so times can be compared with ==.
    static std::vector<int32_t> TimesMs(const std::vector<QPointF>& points)
    {
        std::vector<int32_t> times;
        for (const QPointF& point : points)
            times.push_back(DaysToMs(point.x()));
        return times;
    }

    // Every point is a sample of the channel at its value as the channel converts it now.
    static void ExpectSamplesOf(const CParamDescriptor& channel, const std::vector<QPointF>& points)
    {
        // FindSampleIndex must land on a sample at exactly the point's time, so no point lies
        // between samples. The channel's value is compared as a float, the precision at which the
        // line's heights are checked.
        for (const QPointF& point : points) {
            const int32_t time = DaysToMs(point.x());
            const int32_t index = channel.FindSampleIndex(time);
            ASSERT_EQ(static_cast<int32_t>(channel.GetSampleTime(index)), time);
            ASSERT_EQ(point.y(), static_cast<float>(channel.GetValue(index))) << "at " << time << " ms";
        }
    }

    FakeConverterSource m_source;
    CPidRecord m_record;
    CPidRecord m_coolant; // in C, which English units show in F
    ScopedDisplayUnits m_displayUnits{0, 1};
    CLogData m_log;
};

} // namespace

TEST_F(ChartSeriesDataTest, ColumnsKeepEveryExtremeAndTheLinesEnds)
{
    // A flat line at 100 to 102 with single-sample spikes up and down that a drawing must not
    // lose, whether they come before or after their column's other extreme (1201 comes first).
    const struct
    {
        int index;
        uint32_t value;
    } spikes[] = {{1234, 1000}, {5000, 1000}, {77777, 1000}, {4321, 1}, {64000, 1}, {99998, 1}, {1201, 1}};
    // Away from the spikes the values cycle through 100, 101 and 102, so the only extremes a
    // column could lose are the spikes themselves.
    CParamDescriptor* channel = AddChannel(100000, [&](int index) -> uint32_t {
        for (const auto& spike : spikes) {
            if (spike.index == index)
                return spike.value;
        }
        return 100 + index % 3;
    });
    // 500 samples per column (columns of whole blocks) and 50.
    for (int columns : {200, 2000}) {
        SCOPED_TRACE(columns);
        CChartSeriesData data;
        data.Sync(channel);
        data.SetColumns(columns);
        data.SetWindow(0.0, MsToDays(999990));

        const std::vector<QPointF> points = Points(data);
        // The two points beyond four per column are the samples at the window's edges, which the
        // line draws beside its columns.
        EXPECT_LE(points.size(), 4u * columns + 2) << "at most first, min, max and last per column";
        EXPECT_GT(points.size(), static_cast<size_t>(columns));
        const std::vector<int32_t> times = TimesMs(points);
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << "points in time order";
        for (const auto& spike : spikes) {
            SCOPED_TRACE(spike.index);
            // Each spike must show up at its exact time, index * 10 ms, with its own value rather
            // than a neighbour's.
            const auto at = std::find(times.begin(), times.end(), spike.index * 10);
            ASSERT_NE(at, times.end());
            EXPECT_EQ(points[static_cast<size_t>(at - times.begin())].y(), static_cast<double>(spike.value));
        }
        EXPECT_EQ(times.front(), 0);
        EXPECT_EQ(times.back(), 999990);
        // The spikes set the extent: the lowest value is 1 and the highest 1000, so the rectangle
        // starts at y 1 with height 999 and spans the window's 999990 ms.
        EXPECT_EQ(data.boundingRect(), QRectF(0.0, 1.0, MsToDays(999990), 999.0));
    }
}

// Below whole blocks per column, columns are exact: every column draws the first, lowest,
// highest and last sample of the samples in its time span, read from the channel here one by
// one, whatever the line kept beside the channel.
TEST_F(ChartSeriesDataTest, ColumnsDrawTheFirstLowestHighestAndLastSampleOfTheirSpan)
{
    // The fixed seed 11 makes the random values, 0 to 1000, the same on every run.
    std::mt19937 random(11);
    std::uniform_int_distribution<uint32_t> values(0, 1000);
    std::vector<uint32_t> raw(20000);
    std::generate(raw.begin(), raw.end(), [&] { return values(random); });
    CParamDescriptor* channel = AddChannel(20000, [&](int index) { return raw[static_cast<size_t>(index)]; });
    auto sampleAt = [&](size_t index) {
        const auto i = static_cast<int32_t>(index);
        return QPointF(MsToDays(channel->GetSampleTime(i)), static_cast<float>(channel->GetValue(i)));
    };
    const int columns = 100;
    // The points of the window as the columns define them.
    auto expected = [&](int32_t firstMs, int32_t lastMs) {
        const size_t count = raw.size();
        size_t first = 0;
        while (first + 1 < count && channel->GetSampleTime(static_cast<int32_t>(first + 1)) <= uint32_t(firstMs))
            ++first;
        size_t last = first + 1;
        while (last < count - 1 && channel->GetSampleTime(static_cast<int32_t>(last)) < uint32_t(lastMs))
            ++last;
        std::vector<QPointF> points{sampleAt(first)};
        const double width = static_cast<double>(lastMs - firstMs) / columns;
        size_t start = first + 1;
        for (int column = 0; column < columns && start < last; ++column) {
            size_t end = start;
            const double boundary = std::ceil(firstMs + width * (column + 1));
            while (end < last &&
                   (column + 1 == columns || channel->GetSampleTime(static_cast<int32_t>(end)) < boundary))
                ++end;
            // A column with no sample in its span adds no points.
            if (end == start)
                continue;
            size_t low = start;
            size_t high = start;
            // The strict comparisons keep the earliest of equal values. The two extremes are
            // pushed in time order, between the column's first and last sample.
            for (size_t index = start; index < end; ++index) {
                low = sampleAt(index).y() < sampleAt(low).y() ? index : low;
                high = sampleAt(index).y() > sampleAt(high).y() ? index : high;
            }
            for (size_t index : {start, std::min(low, high), std::max(low, high), end - 1})
                points.push_back(sampleAt(index));
            start = end;
        }
        points.push_back(sampleAt(last));
        // unique drops consecutive repeats, such as a column whose first sample is also its
        // lowest, so a one-sample column gives one point.
        points.erase(std::unique(points.begin(), points.end()), points.end());
        return points;
    };
    const struct
    {
        int32_t firstMs, lastMs;
        const char* what;
    } windows[] = {
        {1234, 6234, "5 samples per column"},
        {51234, 78234, "27 samples per column"},
        {3333, 103333, "100 samples per column"},
        {0, 199990, "200 samples per column"},
        {61234, 88234, "27 samples per column, after the window moved"},
        {61294, 88304, "27 samples per column, moved a little"},
    };
    // One data object serves every window, so a moved window must not reuse the previous window's
    // points. The window from 61294 to 88304 gives 270.1 ms columns, whose boundaries the ceiling
    // rounds up.
    CChartSeriesData data;
    data.Sync(channel);
    data.SetColumns(columns);
    for (const auto& window : windows) {
        SCOPED_TRACE(window.what);
        data.SetWindow(MsToDays(window.firstMs), MsToDays(window.lastMs));
        EXPECT_EQ(Points(data), expected(window.firstMs, window.lastMs));
    }
}

TEST_F(ChartSeriesDataTest, AFewSamplesDrawAsTheyAreWithOneBeyondEachEdge)
{
    // Raw value i lies at i * 10 ms, and 800 columns over a 90 ms window are far more than the
    // samples. Samples 1010 to 1090 fall inside 1005 to 1095, and 1000 and 1100 are the nearest
    // samples beyond each edge.
    CParamDescriptor* channel = AddChannel(1000, [](int index) { return static_cast<uint32_t>(index); });
    CChartSeriesData data;
    data.Sync(channel);
    data.SetColumns(800);
    data.SetWindow(MsToDays(1005), MsToDays(1095));
    EXPECT_EQ(TimesMs(Points(data)),
              std::vector<int32_t>({1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090, 1100}));

    data.SetWindow(MsToDays(20000), MsToDays(30000));
    EXPECT_EQ(TimesMs(Points(data)), std::vector<int32_t>({9990})) << "after the data: its last sample only";
}

TEST_F(ChartSeriesDataTest, HeightsFollowTheValueAxisMode)
{
    // The values are 0, 50 and 100, at 0, 10 and 20 ms.
    CParamDescriptor* channel = AddChannel(3, [](int index) { return static_cast<uint32_t>(index * 50); });
    CChartSeriesData data;
    data.Sync(channel);
    data.SetWindow(0.0, MsToDays(20));
    auto heights = [&] {
        std::vector<double> values;
        for (const QPointF& point : Points(data))
            values.push_back(point.y());
        return values;
    };
    EXPECT_EQ(heights(), std::vector<double>({0.0, 50.0, 100.0}));
    data.SetValueMode(CChartSeriesData::ValueMode::Logarithmic);
    EXPECT_EQ(heights(), std::vector<double>({50.0, 50.0, 100.0})) << "0 drawn at the smallest positive value";
    data.SetValueMode(CChartSeriesData::ValueMode::Normalised);
    // Normalised maps each value v to (v - min) / (max - min) over the range ComputeRange found;
    // the ASSERT keeps that division away from a zero width.
    const double low = channel->GetMin();
    const double high = channel->GetMax();
    ASSERT_LT(low, high);
    EXPECT_DOUBLE_EQ(heights()[1], (50.0 - low) / (high - low));
}

TEST_F(ChartSeriesDataTest, NewSamplesAreReadOnceAndALostChannelEmptiesTheLine)
{
    // Ten samples of 7 lie at 0 to 90 ms. The sample at 500 ms arrives after the first Sync, and
    // the second Sync must count it once, giving 11 rather than 21.
    CParamDescriptor* channel = AddChannel(10, [](int) { return 7u; });
    CChartSeriesData data;
    data.Sync(channel);
    EXPECT_EQ(data.GetSampleCount(), 10u);
    CParamValue sample;
    sample.SetRawValue(9, 2);
    sample.SetTime(500);
    channel->AppendSample(sample);
    data.Sync(channel);
    EXPECT_EQ(data.GetSampleCount(), 11u);
    data.SetWindow(MsToDays(400), MsToDays(600));
    EXPECT_EQ(Points(data).back(), QPointF(MsToDays(500), 9.0));

    // Syncing with no channel drops every point and leaves an empty extent, which QRectF reports
    // as invalid.
    data.Sync(nullptr);
    EXPECT_EQ(data.size(), 0u);
    EXPECT_FALSE(data.boundingRect().isValid());
}

// The line draws the channel's values as the channel converts them: after a change of units
// every point, whether a sample drawn as it is, a column's end or a block's extreme, is in the
// new units once the line is told, and so is the line's extent.
TEST_F(ChartSeriesDataTest, TheLineDrawsTheChannelsValuesInTheUnitsOfTheMoment)
{
    // Metric units come first, so the coolant channel reads in C. Raw 40 to 139 give 0 to 99 C,
    // and the spike (raw 400 at indexes 500, 1497 and so on) gives 360 C.
    SetDisplayUnits(kMetricUnits);
    // A sawtooth with a spike now and then, 40,000 samples over 400 s.
    CParamDescriptor* channel = AddChannel(
        m_coolant, 40000, [](int index) { return static_cast<uint32_t>(index % 997 == 500 ? 400 : 40 + index % 100); });
    CChartSeriesData data;
    data.Sync(channel);
    data.SetColumns(100);
    const struct
    {
        const char* what;
        int32_t firstMs, lastMs;
    } windows[] = {
        {"400 samples per column: whole blocks", 0, 399990},
        {"100 samples per column", 100000, 199990},
        {"2 samples per column: as they are", 300000, 301990},
    };
    std::vector<std::vector<QPointF>> metric;
    for (const auto& window : windows) {
        data.SetWindow(MsToDays(window.firstMs), MsToDays(window.lastMs));
        metric.push_back(Points(data));
        ASSERT_FALSE(metric.back().empty()) << window.what;
        ExpectSamplesOf(*channel, metric.back());
    }
    EXPECT_EQ(data.boundingRect().top(), 0.0) << "the lowest value: raw 40, less 40";
    EXPECT_EQ(data.boundingRect().bottom(), 360.0);

    // After the switch, ComputeRange refreshes the channel's range in the new units, Invalidate
    // tells the line to convert its values again, and every window is then drawn anew.
    SetDisplayUnits(kEnglishUnits);
    channel->ComputeRange();
    data.Invalidate();
    for (size_t w = 0; w < std::size(windows); ++w) {
        SCOPED_TRACE(windows[w].what);
        data.SetWindow(MsToDays(windows[w].firstMs), MsToDays(windows[w].lastMs));
        const std::vector<QPointF> english = Points(data);
        ExpectSamplesOf(*channel, english);
        ASSERT_EQ(english.size(), metric[w].size()) << "the same samples, in other units";
        for (size_t p = 0; p < english.size(); ++p)
            EXPECT_FLOAT_EQ(static_cast<float>(english[p].y()), static_cast<float>(metric[w][p].y()) * 1.8f + 32.0f);
    }
    EXPECT_FLOAT_EQ(static_cast<float>(data.boundingRect().top()), 32.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(data.boundingRect().bottom()), 680.0f);
}

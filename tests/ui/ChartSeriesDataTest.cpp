#include "views/chart/ChartSeriesData.h"
#include "data/FakeConverterSource.h"
#include "data/LogData.h"
#include "data/ParamDescriptor.h"
#include "data/PidAddress.h"
#include "views/chart/ChartTimeAxis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

class ChartSeriesDataTest : public testing::Test
{
protected:
    ChartSeriesDataTest()
    {
        m_source.AddScaling(1, 1.0f, 1.0f, 0.0f, "rpm");
        m_source.AddLink(1, 1, 0);
        m_record = MakeRecord(m_source, 1, 12);
        m_record.SetSize(2);
    }

    // A channel of count two-byte samples, one every 10 ms from time 0, of the given values.
    CParamDescriptor* AddChannel(int count, const std::function<uint32_t(int)>& value)
    {
        CPidAddress address;
        address.SetAddress64(12);
        address.SetPidRecord(&m_record);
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

    static std::vector<QPointF> Points(const CChartSeriesData& data)
    {
        std::vector<QPointF> points;
        for (size_t index = 0; index < data.size(); ++index)
            points.push_back(data.sample(index));
        return points;
    }

    static std::vector<int32_t> TimesMs(const std::vector<QPointF>& points)
    {
        std::vector<int32_t> times;
        for (const QPointF& point : points)
            times.push_back(DaysToMs(point.x()));
        return times;
    }

    FakeConverterSource m_source;
    CPidRecord m_record;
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
        EXPECT_LE(points.size(), 4u * columns + 2) << "at most first, min, max and last per column";
        EXPECT_GT(points.size(), static_cast<size_t>(columns));
        const std::vector<int32_t> times = TimesMs(points);
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << "points in time order";
        for (const auto& spike : spikes) {
            SCOPED_TRACE(spike.index);
            const auto at = std::find(times.begin(), times.end(), spike.index * 10);
            ASSERT_NE(at, times.end());
            EXPECT_EQ(points[static_cast<size_t>(at - times.begin())].y(), static_cast<double>(spike.value));
        }
        EXPECT_EQ(times.front(), 0);
        EXPECT_EQ(times.back(), 999990);
        EXPECT_EQ(data.boundingRect(), QRectF(0.0, 1.0, MsToDays(999990), 999.0));
    }
}

TEST_F(ChartSeriesDataTest, AFewSamplesDrawAsTheyAreWithOneBeyondEachEdge)
{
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
    const double low = channel->GetMin();
    const double high = channel->GetMax();
    ASSERT_LT(low, high);
    EXPECT_DOUBLE_EQ(heights()[1], (50.0 - low) / (high - low));
}

TEST_F(ChartSeriesDataTest, NewSamplesAreReadOnceAndALostChannelEmptiesTheLine)
{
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

    data.Sync(nullptr);
    EXPECT_EQ(data.size(), 0u);
    EXPECT_FALSE(data.boundingRect().isValid());
}

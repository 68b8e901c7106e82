/*
 * Checks the chart's time axis functions, which hold times as fractions of a day in doubles. They
 * convert between days and milliseconds, give each zoom level's step from one hour down to 1 ms
 * and the span the level shows, choose the shape and text of labels, find the level for a dragged
 * span, and move a window against the data's ends. Most cases compare whole milliseconds through
 * DaysToMs, which the label test shows round-trips exactly.
 */
#include "views/chart/ChartTimeAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

double Days(int64_t ms)
{
    return MsToDays(ms);
}

} // namespace

TEST(ChartTimeAxisTest, StepsAreTheLevelsMillisecondsAsDayFractions)
{
    const int64_t stepsMs[kZoomLevelCount] = {3600000, 2400000, 1200000, 600000, 300000, 120000, 60000, 40000,
                                              20000,   10000,   5000,    2000,   1000,   500,    200,   100,
                                              50,      20,      10,      5,      2,      1};
    for (int level = 0; level < kZoomLevelCount; ++level) {
        SCOPED_TRACE(level);
        const double step = TimeAxisSteps()[static_cast<size_t>(level)];
        EXPECT_EQ(DaysToMs(step), stepsMs[level]);
        EXPECT_NEAR(step, Days(stepsMs[level]), Days(stepsMs[level]) * 1e-15);
    }
    // Formed unit by unit, some steps lie one unit in the last place below the plain quotient.
    EXPECT_EQ(TimeAxisSteps()[10], std::nextafter(Days(5000), 0.0));
    // A level shows six of its steps, so the default level gives 6000 ms. Levels past either end
    // are clamped: level 40 gives six 1 ms steps, and level -3 the same span as level 0.
    EXPECT_DOUBLE_EQ(ZoomSpan(kDefaultZoomLevel), Days(6000));
    EXPECT_DOUBLE_EQ(ZoomSpan(-3), ZoomSpan(0));
    EXPECT_DOUBLE_EQ(ZoomSpan(40), Days(6));
}

TEST(ChartTimeAxisTest, TheLabelShapeFollowsTheZoomLevelAndTheDataLength)
{
    const double halfHour = Days(30 * 60000);
    const double overAnHour = Days(3600001);
    struct Case
    {
        int level;
        double last;
        TimeLabelFormat format;
    };
    // By these cases, milliseconds appear at level 11's 2000 ms step and finer but not at level
    // 10's 5000. Hours appear once the data runs past 3600000 ms, not at exactly one hour. At
    // levels 4 and 0 the label is hours and minutes whatever the data length.
    const Case cases[] = {
        {12, halfHour, TimeLabelFormat::MinuteSecondMilli},
        {12, overAnHour, TimeLabelFormat::HourMinuteSecondMilli},
        {8, halfHour, TimeLabelFormat::MinuteSecond},
        {8, overAnHour, TimeLabelFormat::HourMinuteSecond},
        {4, halfHour, TimeLabelFormat::HourMinute},
        {4, overAnHour, TimeLabelFormat::HourMinute},
        {0, 0.0, TimeLabelFormat::HourMinute},
        {5, Days(3600000), TimeLabelFormat::MinuteSecond},
        {10, halfHour, TimeLabelFormat::MinuteSecond},
        {11, halfHour, TimeLabelFormat::MinuteSecondMilli},
        {21, overAnHour, TimeLabelFormat::HourMinuteSecondMilli},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.last));
        EXPECT_EQ(TimeLabelFormatFor(c.level, c.last), c.format);
    }
}

TEST(ChartTimeAxisTest, TimeLabelsInTheFiveShapes)
{
    struct Case
    {
        int64_t ms;
        TimeLabelFormat format;
        const char* text;
    };
    // MinuteSecond counts all 62 minutes with no hour field, a negative time keeps its sign in
    // front, and 36000000 ms shows as 10 hours.
    const int64_t t = 3723456; // 1 h 2 min 3.456 s
    const Case cases[] = {
        {t, TimeLabelFormat::HourMinute, "1:02"},
        {t, TimeLabelFormat::HourMinuteSecond, "1:02:03"},
        {t, TimeLabelFormat::MinuteSecond, "62:03"},
        {t, TimeLabelFormat::MinuteSecondMilli, "62:03.456"},
        {t, TimeLabelFormat::HourMinuteSecondMilli, "1:02:03.456"},
        {0, TimeLabelFormat::MinuteSecondMilli, "0:00.000"},
        {59999, TimeLabelFormat::MinuteSecond, "0:59"},
        {-1500, TimeLabelFormat::MinuteSecondMilli, "-0:01.500"},
        {36000000, TimeLabelFormat::HourMinute, "10:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatTimeLabel(c.ms, c.format), c.text);
    }
    // Axis values in days come back to the milliseconds they were made of.
    for (int64_t ms : {1, 3, 7, 999, 1234567, 86399999})
        EXPECT_EQ(DaysToMs(Days(ms)), ms);
}

// The level after a zoom drag must not depend on the last bit of the dragged span: a span of
// 30 s gives 5 s steps wherever the window lies, although the 5 s step lies one unit in the last
// place below 5000 / 86400000.
TEST(ChartTimeAxisTest, TrackZoomLevelComparesStepsWithATolerance)
{
    struct Case
    {
        double span;
        int level;
    };
    // The chosen level is the finest whose six-step span holds the given span: 59000 ms fits level
    // 9's 60000, but 61000 needs level 8's 120000. Spans beyond level 0's six hours stay at 0, and
    // spans below 6 ms stay at 21.
    const Case cases[] = {
        {Days(30000), 10},      {6 * TimeAxisSteps()[10], 10},
        {Days(5), 21},          {Days(7 * 3600000), 0},
        {Days(6 * 3600000), 0}, {Days(60000), 9},
        {Days(59000), 9},       {Days(61000), 8},
        {Days(6), 21},          {Days(6000), 12},
        {Days(12000), 11},      {Days(3), 21},
        {Days(360000), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span * kMsPerDay);
        EXPECT_EQ(TrackZoomLevel(c.span), c.level);
    }
    // Subtracting two day values rounds differently at each start, so the same 30 s or 12 s span
    // arrives with different last bits, and the level must not change.
    for (int64_t start : {0, 1, 777, 1234567, 3599999, 7654321, 40000000}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(TrackZoomLevel(Days(start + 30000) - Days(start)), 10);
        EXPECT_EQ(TrackZoomLevel(Days(start + 12000) - Days(start)), 11);
    }
}

TEST(ChartTimeAxisTest, AWindowPastTheDataEndMovesBackAsFarAsTheDataAllows)
{
    struct Case
    {
        const char* name;
        int64_t lo, hi;
        int64_t expectedLo, expectedHi;
    };
    // Data from 10 s to 100 s.
    const Case cases[] = {
        {"ends 2 s late, starts 5 s in: ends at the data end", 15000, 102000, 13000, 100000},
        {"starts 1 s in: moves 1 s and keeps 1 s overhang", 11000, 102000, 10000, 101000},
        {"inside the data: stays", 20000, 26000, 20000, 26000},
        {"before the data start: stays", 5000, 102000, 5000, 102000},
        {"zero width: widened to 10 ms", 50000, 50000, 50000, 50010},
    };
    // A window that ends past the data end moves back by its overhang, but only as far as keeps lo
    // at or after the data start. A window that already starts before the data start is left
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double lo = Days(c.lo);
        double hi = Days(c.hi);
        ClampTimeWindow(Days(10000), Days(100000), lo, hi);
        EXPECT_EQ(DaysToMs(lo), c.expectedLo);
        EXPECT_EQ(DaysToMs(hi), c.expectedHi);
    }
}

TEST(ChartTimeAxisTest, AZoomWindowIsOneSpanWideUnlessItStartsNearThePreviousStart)
{
    struct Case
    {
        const char* name;
        int64_t x, previousLo, first;
        int64_t lo, hi;
    };
    // A 6 s span around x.
    const Case cases[] = {
        {"far from the previous start", 50000, 0, 0, 47000, 53000},
        {"at the previous start: one and a half spans", 50000, 47000, 0, 47000, 56000},
        {"1 s from the previous start", 50000, 46000, 0, 47000, 55000},
        {"near the data start", 2000, 30000, 0, 0, 5000},
        {"not before the data start", 50000, 0, 48000, 48000, 53000},
    };
    // ZoomWindow centres the span on x, so 6000 around 50000 gives 47000 to 53000. When that start
    // lies near the previous start, the window keeps the previous start and widens: 9000 at the
    // same start, 8000 one second away. lo never falls before the data start, and that clamp cuts
    // the window short rather than moving its end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double lo = 0.0;
        double hi = 0.0;
        ZoomWindow(Days(c.x), Days(6000), Days(c.previousLo), Days(c.first), lo, hi);
        EXPECT_EQ(DaysToMs(lo), c.lo);
        EXPECT_EQ(DaysToMs(hi), c.hi);
    }
}

/*
 * Exercises CParamDescriptor, the per-parameter channel that stores timestamped CParamValue
 * samples, converts them on read through its address's CPidRecord, tracks a value range and walks
 * along time for text export. ChannelFixture chains a FakeConverterSource into a record, the
 * record into a CPidAddress, and the address into a channel built only on first use, so a test can
 * add scaling rows and record fields before the channel exists. Live samples open a pause in the
 * CPauseBookkeeping the channel shares with its log. The next recorded sample closes it, and
 * recorded times are then shifted back by the paused total.
 */
#include "data/ParamDescriptor.h"
#include "FakeConverterSource.h"
#include "SampleTimes.h"
#include "data/PauseBookkeeping.h"
#include "data/PidAddress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The byte count is narrowed to uint8_t, so callers pass short vectors; CParamValue keeps at most
// five of the bytes in any case.
CParamValue Sample(uint32_t time, std::vector<uint8_t> raw)
{
    CParamValue sample;
    sample.SetRaw(raw.data(), static_cast<uint8_t>(raw.size()));
    sample.SetTime(time);
    return sample;
}

CParamValue Byte(uint32_t time, uint8_t value)
{
    return Sample(time, {value});
}

// A channel for a parameter whose record converts through the given source.
class ChannelFixture
{
public:
    // Members are built in declaration order, so m_source exists before MakeRecord reads it and
    // m_ownPauses exists before m_pauses may bind to it. Without a bookkeeping argument the
    // fixture uses its own. Passing one lets several fixtures share a log's time line, and the
    // caller must keep it alive while the fixture lives.
    explicit ChannelFixture(uint32_t pid = 0x0C, CPauseBookkeeping* pauses = nullptr)
        : m_record(MakeRecord(m_source, 1, pid))
        , m_pauses(pauses ? *pauses : m_ownPauses)
    {
        // The address points at this fixture's own record, so the channel converts through
        // whatever rows the test adds to Source().
        m_address.SetAddress64(pid);
        m_address.SetPidRecord(&m_record);
    }

    FakeConverterSource& Source() { return m_source; }
    CPidRecord& Record() { return m_record; }
    CPauseBookkeeping& Pauses() { return m_pauses; }
    // Created on the first call, after the test has configured Source() and Record(); later calls
    // return the same channel.
    CParamDescriptor& Channel()
    {
        if (!m_channel)
            m_channel = std::make_unique<CParamDescriptor>(&m_address, m_pauses);
        return *m_channel;
    }

private:
    FakeConverterSource m_source;
    CPidRecord m_record;
    CPauseBookkeeping m_ownPauses;
    CPauseBookkeeping& m_pauses;
    CPidAddress m_address;
    std::unique_ptr<CParamDescriptor> m_channel;
};

} // namespace

// With a null address and no samples, every query falls back to a neutral answer. The two empty
// indices differ: FindSampleIndex reports -1 while GetLastIndex reports 0.
TEST(ParamDescriptorTest, EmptyChannelAnswersWithEmptyValues)
{
    CPauseBookkeeping pauses;
    CParamDescriptor channel(nullptr, pauses);
    EXPECT_TRUE(channel.IsEmpty());
    EXPECT_EQ(channel.GetValue(0), 0.0);
    EXPECT_EQ(channel.GetValueText(0), "");
    EXPECT_EQ(channel.GetCurrentSample().GetType(), CParamValue::TypeRaw);
    EXPECT_EQ(channel.GetSample(3).GetRawCount(), 0);
    EXPECT_FALSE(channel.GetFirstSample());
    EXPECT_FALSE(channel.GetLastSample());
    EXPECT_EQ(channel.FindSampleIndex(100), -1);
    EXPECT_EQ(channel.GetLastIndex(), 0);
    EXPECT_EQ(channel.GetTextAtTime(0), "");
    // Both start at 1 so the test can see GetMinMax write zeros rather than leave its outputs
    // untouched.
    double minimum = 1, maximum = 1;
    channel.GetMinMax(minimum, maximum, 0, 10);
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 0.0);
    EXPECT_EQ(channel.GetName(false), "unknown");
    EXPECT_EQ(channel.GetUnits(), "");
    EXPECT_EQ(channel.GetValueType(), CParamValue::TypeRaw);
}

TEST(ParamDescriptorTest, FindSampleIndexTakesTheNearestSample)
{
    using N = CParamDescriptor::Neighbour;
    const std::vector<uint32_t> tens = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    struct Case
    {
        const char* what;
        std::vector<uint32_t> times;
        int32_t time;
        N neighbour;
        int32_t index;
    };
    // Nearest breaks a tie toward the later sample: time 5 between 0 and 10 gives index 1, and
    // time 45 gives index 5. Times outside the samples clamp to the first or last index whatever
    // the neighbour. Among equal times the last one wins, so time 10 in {0, 10, 10, 20} gives 2.
    const Case cases[] = {
        {"no samples", {}, 100, N::Nearest, -1},
        {"no samples, before", {}, 100, N::Before, -1},
        {"one sample", {100}, 0, N::Nearest, 0},
        {"one sample, after", {100}, 1000, N::After, 0},
        {"two, first hit", {0, 10}, 0, N::Nearest, 0},
        {"two, nearer the first", {0, 10}, 4, N::Nearest, 0},
        {"two, tie", {0, 10}, 5, N::Nearest, 1},
        {"two, second hit", {0, 10}, 10, N::Nearest, 1},
        {"two, before the first", {0, 10}, -50, N::Nearest, 0},
        {"two, after the last", {0, 10}, 99, N::Nearest, 1},
        {"many, exact hit", tens, 40, N::Nearest, 4},
        {"many, nearer below", tens, 31, N::Nearest, 3},
        {"many, nearer above", tens, 39, N::Nearest, 4},
        {"many, tie", tens, 45, N::Nearest, 5},
        {"many, tie, before", tens, 45, N::Before, 4},
        {"many, tie, after", tens, 45, N::After, 6},
        {"many, before the first", tens, -5, N::Nearest, 0},
        {"many, before the first, before", tens, -5, N::Before, 0},
        {"many, after the last", tens, 500, N::Nearest, 9},
        {"many, after the last, after", tens, 500, N::After, 9},
        {"uneven", {0, 100, 101, 102, 1000}, 900, N::Nearest, 4},
        {"uneven, low", {0, 100, 101, 102, 1000}, 40, N::Nearest, 0},
        {"repeated time", {0, 10, 10, 20}, 10, N::Nearest, 2},
    };
    for (const Case& c : cases) {
        CPauseBookkeeping pauses;
        CParamDescriptor channel(nullptr, pauses);
        // AppendSample skips the repeated-time check that AddSample applies, which the repeated
        // time case needs.
        for (uint32_t time : c.times)
            channel.AppendSample(Byte(time, 1));
        EXPECT_EQ(channel.FindSampleIndex(c.time, c.neighbour), c.index) << c.what;
    }
}

// With this scaling row the expected values are the raw byte minus 40: 0x7B (123) gives 83, 0x28
// (40) gives 0 and 0x50 (80) gives 40.
TEST(ParamDescriptorTest, ValuesAndTextsAreConvertedWhenAsked)
{
    ScopedDisplayUnits units(kMetricUnits, 1);
    ChannelFixture fixture(0x05);
    fixture.Source().AddScaling(1, 0, 0, -40, "C");
    fixture.Source().AddLink(1, 1);
    CParamDescriptor& channel = fixture.Channel();
    channel.AddSample(Byte(0, 0x7B));
    channel.AddSample(Byte(100, 0x28));
    channel.AddSample(Byte(200, 0x50));
    EXPECT_EQ(channel.GetCount(), 3);
    // The current index follows the last added sample, here 2 after three samples.
    EXPECT_EQ(channel.GetCurrentIndex(), 2);
    EXPECT_EQ(channel.GetValue(0), 83.0);
    EXPECT_EQ(channel.GetValueText(0), "83.00");
    // An index one past the end reads as 0 instead of failing.
    EXPECT_EQ(channel.GetValue(3), 0.0);
    EXPECT_EQ(channel.GetMin(), 0.0f);
    EXPECT_EQ(channel.GetMax(), 83.0f);
    // Sample 2 is 40 within the range 0 to 83, so its normalized value is (40 - 0) / (83 - 0).
    EXPECT_FLOAT_EQ(channel.GetNormalizedValue(2), 40.0f / 83.0f);
    double minimum = 0, maximum = 0;
    // A window starting below index 0 still yields the range of samples 0 to 2.
    channel.GetMinMax(minimum, maximum, -4, 2);
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 83.0);
    EXPECT_EQ(channel.GetUnits(), "C");
    // Stored samples stay raw and conversion happens when a value is read, which is why a change
    // of display units below needs only ComputeRange.
    EXPECT_EQ(channel.GetSample(0).GetType(), CParamValue::TypeRaw);

    // Other display units change every value; the recorded raw bytes stay.
    SetDisplayUnits(kEnglishUnits);
    // After the switch, 83 reads as 83 * 1.8 + 32 = 181.4 and the minimum 0 becomes 32, while the
    // sample's raw byte is still 0x7B.
    channel.ComputeRange();
    EXPECT_FLOAT_EQ(static_cast<float>(channel.GetValue(0)), 83.0f * 1.8f + 32.0f);
    EXPECT_EQ(channel.GetMin(), 32.0f);
    EXPECT_EQ(channel.GetUnits(), "F");
    EXPECT_EQ(channel.GetSample(0).GetRawValue(), 0x7Bu);

    // A zero-width range gives a normalized value of 0 instead of dividing by zero.
    channel.SetRange(5, 5);
    EXPECT_EQ(channel.GetNormalizedValue(0), 0.0f);
}

// Without conversion rows, raw bytes read as an unsigned integer even when they match a float's
// bit pattern: 0x41480000 reads as 1095237632, while a sample set through SetRawFloat(12.5f) reads
// as 12.5. Two ComputeRange passes and two GetCurrentValue calls check that converting once does
// not change how the same sample reads the next time.
TEST(ParamDescriptorTest, IntegerRawBytesStayIntegersThroughRepeatedConversion)
{
    ChannelFixture fixture; // a record without conversion rows
    CParamDescriptor& channel = fixture.Channel();
    channel.AddSample(Sample(0, {0x41, 0x48, 0x00, 0x00}));
    CParamValue real;
    real.SetRawFloat(12.5f);
    real.SetTime(10);
    channel.AddSample(real);
    for (int pass = 0; pass < 2; ++pass) {
        channel.ComputeRange();
        EXPECT_EQ(channel.GetValue(0), 1095237632.0);
        EXPECT_EQ(channel.GetValue(1), 12.5);
    }
    channel.AddLiveSample(Sample(20, {0x41, 0x48, 0x00, 0x00}));
    EXPECT_EQ(channel.GetCurrentValue(), 1095237632.0);
    EXPECT_EQ(channel.GetCurrentValue(), 1095237632.0);
}

// The NaN and infinite samples are stored and read back unchanged. Neither AddSample nor
// ComputeRange lets them into the range, so the minimum and maximum are both 4.
TEST(ParamDescriptorTest, NonFiniteValuesLeaveTheRangeAlone)
{
    ChannelFixture fixture;
    fixture.Record().SetQuantityType("FLT");
    CParamDescriptor& channel = fixture.Channel();
    CParamValue sample;
    sample.SetRawFloat(std::numeric_limits<float>::quiet_NaN());
    channel.AddSample(sample);
    sample.SetRawFloat(std::numeric_limits<float>::infinity());
    sample.SetTime(10);
    channel.AddSample(sample);
    sample.SetRawFloat(4.0f);
    sample.SetTime(20);
    channel.AddSample(sample);
    EXPECT_EQ(channel.GetMin(), 4.0f);
    EXPECT_EQ(channel.GetMax(), 4.0f);
    channel.ComputeRange();
    EXPECT_EQ(channel.GetMin(), 4.0f);
    EXPECT_TRUE(std::isnan(channel.GetValue(0)));
}

// AddSample drops a sample whose time equals the previous one and keeps the first value, 1;
// AppendSample adds it regardless.
TEST(ParamDescriptorTest, RepeatedTimesAreDropped)
{
    ChannelFixture fixture;
    CParamDescriptor& channel = fixture.Channel();
    channel.AddSample(Byte(100, 1));
    channel.AddSample(Byte(100, 2));
    EXPECT_EQ(channel.GetCount(), 1);
    EXPECT_EQ(channel.GetValue(0), 1.0);
    channel.AppendSample(Byte(100, 3));
    EXPECT_EQ(channel.GetCount(), 2);
}

// Six live samples from 1000 to 6000 are not recorded. Even so, the channel holds the first as
// pending, shows the latest as current and widens its range to 6.
TEST(ParamDescriptorTest, MonitoredTimeIsCutOutOfTheRecording)
{
    ChannelFixture fixture;
    CParamDescriptor& channel = fixture.Channel();
    for (uint32_t time = 1000; time <= 6000; time += 1000)
        channel.AddLiveSample(Byte(time, static_cast<uint8_t>(time / 1000)));
    EXPECT_EQ(channel.GetPendingSample().GetTime(), 1000u);
    EXPECT_EQ(channel.GetCurrentValue(), 6.0);
    EXPECT_EQ(channel.GetCurrentValueText(), "6.000");
    EXPECT_EQ(channel.GetCount(), 0);
    EXPECT_EQ(channel.GetMax(), 6.0f);

    // The first recorded sample closes the pause: the paused total is 6050 - 1000 = 5050, so 6050
    // is stored at 1000 and 6150 at 1100.
    channel.AddSample(Byte(6050, 7));
    channel.AddSample(Byte(6150, 8));
    EXPECT_EQ(Times(channel), (std::vector<uint32_t>{1000, 1100}));
    EXPECT_EQ(fixture.Pauses().GetPausedTotalTime(), 5050u);
    EXPECT_FALSE(fixture.Pauses().IsPaused());
    // The range was computed again from what is recorded.
    EXPECT_EQ(channel.GetMin(), 7.0f);
    EXPECT_EQ(channel.GetMax(), 8.0f);

    // A later pause continues the same time line.
    channel.AddLiveSample(Byte(7000, 9));
    // The second pause runs from 7000 to 9000 and adds 2000 to the total, making 7050; 9000 - 7050
    // = 1950.
    channel.AddSample(Byte(9000, 10));
    EXPECT_EQ(Times(channel), (std::vector<uint32_t>{1000, 1100, 1950}));
    EXPECT_EQ(fixture.Pauses().GetPausedTotalTime(), 7050u);
}

// A first live sample at stream time 0 still opens a pause, so time zero is not taken as no pause.
// The recorded 3000 then lands at 0 with 3000 paused.
TEST(ParamDescriptorTest, LiveValueAtStreamTimeZeroOpensThePause)
{
    ChannelFixture fixture;
    CParamDescriptor& channel = fixture.Channel();
    channel.AddLiveSample(Byte(0, 1));
    channel.AddLiveSample(Byte(500, 2));
    EXPECT_TRUE(fixture.Pauses().IsPaused());
    EXPECT_EQ(channel.GetPendingSample().GetTime(), 0u);
    channel.AddSample(Byte(3000, 3));
    EXPECT_EQ(Times(channel), (std::vector<uint32_t>{0}));
    EXPECT_EQ(fixture.Pauses().GetPausedTotalTime(), 3000u);
}

// After the pause from 2000 to 5000, the stream's repeated 5000 maps to the same stored time 2000
// as the first and is dropped, and 5100 lands at 2100.
TEST(ParamDescriptorTest, RepeatedTimesAfterAPauseAreComparedAsRecorded)
{
    ChannelFixture fixture;
    CParamDescriptor& channel = fixture.Channel();
    channel.AddSample(Byte(1000, 1));
    channel.AddLiveSample(Byte(2000, 2));
    channel.AddSample(Byte(5000, 3));
    channel.AddSample(Byte(5000, 4)); // the stream repeats its time
    channel.AddSample(Byte(5100, 5));
    EXPECT_EQ(Times(channel), (std::vector<uint32_t>{1000, 2000, 2100}));
}

// Each CPauseBookkeeping is one log's time line: the first log's 5000 paused does not touch the
// second log's samples at 100 and 200.
TEST(ParamDescriptorTest, EachLogKeepsItsOwnTimeLine)
{
    CPauseBookkeeping firstLog;
    ChannelFixture first(0x0C, &firstLog);
    first.Channel().AddLiveSample(Byte(1000, 1));
    first.Channel().AddSample(Byte(6000, 2));
    EXPECT_EQ(Times(first.Channel()), (std::vector<uint32_t>{1000}));

    // Another log (a file opened meanwhile) keeps its times as they are.
    CPauseBookkeeping secondLog;
    ChannelFixture opened(0x0D, &secondLog);
    opened.Channel().AddSample(Byte(100, 1));
    opened.Channel().AddSample(Byte(200, 2));
    EXPECT_EQ(Times(opened.Channel()), (std::vector<uint32_t>{100, 200}));

    // Emptying the first log for a new recording starts its time line afresh.
    firstLog.ResetTimeBase();
    // After ResetTimeBase the earlier paused total is gone: the live 0 and the recorded 400 pause
    // 400, so 500 lands at 100.
    ChannelFixture next(0x0C, &firstLog);
    next.Channel().AddLiveSample(Byte(0, 1));
    next.Channel().AddSample(Byte(400, 2));
    next.Channel().AddSample(Byte(500, 3));
    EXPECT_EQ(Times(next.Channel()), (std::vector<uint32_t>{0, 100}));
    firstLog.ResetTimeBase();
    // A second reset clears that 400 again, so a log without live samples keeps 100 as it is.
    ChannelFixture file(0x0D, &firstLog);
    file.Channel().AddSample(Byte(100, 1));
    EXPECT_EQ(Times(file.Channel()), (std::vector<uint32_t>{100}));
}

// Builds export rows. In each round GetCursorTime lowers the shared time to the earliest sample
// not yet passed in any channel, and GetTextAtTime then moves each cursor up to that time. Channel
// a at 50 repeats its 1.000 from time 0; b gives empty text before its first sample at 50 and
// again at 100.
TEST(ParamDescriptorTest, TextsAlongTimeRepeatTheValueStillValid)
{
    ChannelFixture a(0x0C), b(0x0D);
    a.Channel().AddSample(Byte(0, 1));
    a.Channel().AddSample(Byte(100, 2));
    b.Channel().AddSample(Byte(50, 9));
    std::vector<std::string> rows;
    CParamDescriptor* channels[] = {&a.Channel(), &b.Channel()};
    for (CParamDescriptor* channel : channels)
        channel->ResetTextCursor();
    for (;;) {
        // Starting from the largest value lets any channel lower it; if none does, every cursor
        // has passed its last sample.
        uint32_t time = std::numeric_limits<uint32_t>::max();
        for (CParamDescriptor* channel : channels)
            channel->GetCursorTime(time);
        if (time == std::numeric_limits<uint32_t>::max())
            break;
        std::string row = std::to_string(time);
        for (CParamDescriptor* channel : channels)
            row += "," + channel->GetTextAtTime(time);
        rows.push_back(row);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"0,1.000,", "50,1.000,9.000", "100,2.000,"}));
    // Past its last sample a channel answers with empty text.
    EXPECT_EQ(a.Channel().GetTextAtTime(1000), "");
}

// The walk converts each sample for itself; a repeated raw value and the wait for the next
// sample reuse a text only within one walk.
TEST(ParamDescriptorTest, EveryWalkAlongTimeConvertsAfresh)
{
    ChannelFixture fixture(0x05);
    fixture.Source().AddScaling(1, 1.0f, 0.0f, 0.0f, "C");
    fixture.Source().AddLink(1, 1);
    CParamDescriptor& channel = fixture.Channel();
    for (uint32_t time : {0u, 10u, 20u, 30u})
        channel.AddSample(Byte(time, time == 20 ? 2 : 1));
    auto walk = [&channel](std::vector<uint32_t> times) {
        channel.ResetTextCursor();
        std::vector<std::string> texts;
        for (uint32_t time : times) {
            uint32_t next = std::numeric_limits<uint32_t>::max();
            // GetCursorTime reports the next sample the cursor has not yet passed: after reading
            // time 0 it is 10, and reading 5 keeps it there.
            channel.GetCursorTime(next);
            texts.push_back(std::to_string(next) + "=" + channel.GetTextAtTime(time));
        }
        return texts;
    };
    {
        ScopedDisplayUnits english(1, 1);
        // In these units raw 1 reads 1 * 1.8 + 32 = 33.80 and raw 2 reads 35.60. The raw 1 at 30
        // is converted again after the 2 at 20.
        EXPECT_EQ(walk({0, 5, 10, 20, 30}),
                  (std::vector<std::string>{"0=33.80", "10=33.80", "10=33.80", "20=35.60", "30=33.80"}));
    }
    {
        ScopedDisplayUnits metric(2, 1);
        // The same samples read 1.000 in these units, so no text from the earlier walk survives.
        EXPECT_EQ(walk({0, 10}), (std::vector<std::string>{"0=1.000", "10=1.000"}));
    }
    channel.RemoveAllSamples();
    channel.AddSample(Byte(5, 2));
    uint32_t next = std::numeric_limits<uint32_t>::max();
    channel.GetCursorTime(next);
    EXPECT_EQ(next, 5u) << "emptying the channel starts its walk again";
    // Time 0 lies before the only sample at 5, so the text is empty.
    EXPECT_EQ(channel.GetTextAtTime(0), "");
}

// The default colour comes from the address, and the threshold and off colours derive from the
// channel colour. After SetColor(51, 153, 255) they become two thirds (34, 102, 170), four thirds
// capped at 255 (68, 204, 255) and 255 minus each channel (204, 102, 0). GetDefaultColor stays the
// address's colour throughout.
TEST(ParamDescriptorTest, ColoursThresholdsAndTexts)
{
    ChannelFixture fixture(0x0C);
    CParamDescriptor& channel = fixture.Channel();
    EXPECT_EQ(channel.GetColor(), MakeColorRef(255, 127, 127));
    EXPECT_EQ(channel.GetMinThresholdColor(), MakeColorRef(170, 84, 84));
    EXPECT_EQ(channel.GetMaxThresholdColor(), MakeColorRef(255, 169, 169));
    EXPECT_EQ(channel.GetOffColor(), MakeColorRef(0, 128, 128));
    channel.SetColor(MakeColorRef(51, 153, 255));
    EXPECT_EQ(channel.GetDefaultColor(), MakeColorRef(255, 127, 127));
    EXPECT_EQ(channel.GetDefaultMinThresholdColor(), MakeColorRef(34, 102, 170));
    EXPECT_EQ(channel.GetDefaultMaxThresholdColor(), MakeColorRef(68, 204, 255));
    EXPECT_EQ(channel.GetDefaultOffColor(), MakeColorRef(204, 102, 0));

    channel.SetRange(10, 90);
    EXPECT_EQ(channel.GetDisplayMin(), 10.0f);
    // Thresholds at 5 and 95 lie outside the range 10 to 90 and leave the display bounds alone; 20
    // and 80 lie inside and narrow them.
    channel.SetMinThreshold(5);
    channel.SetMaxThreshold(95);
    EXPECT_EQ(channel.GetDisplayMin(), 10.0f);
    EXPECT_EQ(channel.GetDisplayMax(), 90.0f);
    channel.SetMinThreshold(20);
    channel.SetMaxThreshold(80);
    EXPECT_EQ(channel.GetDisplayMin(), 20.0f);
    EXPECT_EQ(channel.GetDisplayMax(), 80.0f);
    // Clearing a threshold marks it invalid, reads it as 0 and restores the range's display
    // maximum.
    channel.ClearMaxThreshold();
    EXPECT_FALSE(channel.IsMaxThresholdValid());
    EXPECT_EQ(channel.GetMaxThreshold(), 0.0f);
    EXPECT_EQ(channel.GetDisplayMax(), 90.0f);

    channel.SetOnOverride(true);
    channel.SetOnText("Running");
    channel.SetOffText("Stopped");
    // Init with the same address resets the override, the thresholds and the colour to their
    // defaults.
    channel.Init(channel.GetAddress());
    EXPECT_FALSE(channel.GetOnOverride());
    EXPECT_FALSE(channel.IsMinThresholdValid());
    EXPECT_EQ(channel.GetColor(), MakeColorRef(255, 127, 127));
}

// The long name is the record's description and the short name its alternative acronym. Units come
// from the linked scaling row, and the test expects a float value type with it. A name set on the
// address takes precedence over the acronym.
TEST(ParamDescriptorTest, NamesUnitsAndValueType)
{
    ChannelFixture fixture(0x0C);
    fixture.Record().SetDescription("Engine speed");
    fixture.Record().SetAltAcronym("RPM");
    fixture.Source().AddScaling(1, 0.25f, 0, 0, "rpm").SetDescription("speed");
    fixture.Source().AddLink(1, 1);
    CParamDescriptor& channel = fixture.Channel();
    EXPECT_EQ(channel.GetName(false), "Engine speed");
    EXPECT_EQ(channel.GetName(true), "RPM");
    EXPECT_EQ(channel.GetShortName(), "RPM");
    EXPECT_EQ(channel.GetUnits(), "rpm");
    EXPECT_EQ(channel.GetValueType(), CParamValue::TypeFloat);

    CPidAddress named;
    named.SetAddress64(0x0C);
    named.SetName("My speed");
    named.SetPidRecord(&fixture.Record());
    channel.SetAddress(&named);
    EXPECT_EQ(channel.GetName(true), "My speed");
}

// SetSampleSize changes how many raw bytes each sample reads without losing the others: size 1
// reads 0x56, size 2 brings back 0x5678, and 9 is capped at five.
TEST(ParamDescriptorTest, SampleSizeAndRemoval)
{
    ChannelFixture fixture;
    CParamDescriptor& channel = fixture.Channel();
    channel.AddSample(Sample(0, {0x12, 0x34}));
    channel.AddSample(Sample(10, {0x56, 0x78}));
    channel.SetSampleSize(1);
    EXPECT_EQ(channel.GetSample(1).GetRawCount(), 1);
    EXPECT_EQ(channel.GetValue(1), 0x56);
    channel.SetSampleSize(2);
    EXPECT_EQ(channel.GetValue(1), 0x5678);
    channel.SetSampleSize(9);
    EXPECT_EQ(channel.GetSample(1).GetRawCount(), 5);
    ASSERT_TRUE(channel.GetLastSample());
    EXPECT_EQ(channel.GetLastSample()->GetTime(), 10u);
    // Time 3 falls between the samples at 0 and 10, and the seek lands on the one at 0.
    channel.SeekToTime(3);
    EXPECT_EQ(channel.GetCurrentSample().GetTime(), 0u);
    channel.RemoveAllSamples();
    EXPECT_TRUE(channel.IsEmpty());
}

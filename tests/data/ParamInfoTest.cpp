/*
 * Exercises CParamInfo, which holds its own address copy, a value range and an auto-scale derived
 * from that range. It also covers CParamInfoEx's chart window, CParamInfoMap keyed by address, and
 * the palette and helpers that give a channel its default, threshold, contrast and readable text
 * colours. Range tests feed values through SetRange or ExtendRange and read back the auto-scale.
 * Colour tests compare packed colours built with MakeColorRef.
 */
#include "data/ParamInfo.h"
#include "data/ColorPalette.h"
#include "data/DmrAddress.h"
#include "data/ParamInfoEx.h"
#include "data/ParamInfoMap.h"
#include "data/PidAddress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Returns a PID address by value with a module name, so lookups can be checked against addresses
// that match only by number.
CPidAddress Pid(uint64_t address, const char* module = "PCM")
{
    CPidAddress pid;
    pid.SetAddress64(address);
    pid.SetModule(module);
    return pid;
}

} // namespace

TEST(ParamInfoTest, ScaleSpansThreeSixNineOrTwelveStepsOfAPowerOfTen)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float minimum, maximum;
        float autoMin, autoMax;
    };
    // Bounds widen to whole steps of a power of ten. For example, 0 to 100 gives 0 to 120 (twelve
    // steps of 10), -40 to 215 gives -100 to 500 (six steps of 100), and 0 to 0.5 gives 0 to 0.6
    // (six steps of 0.1). Reversed bounds such as 5 to 3 are accepted, and 0 to 0 falls back on -2
    // to 1 like an empty range.
    const Case cases[] = {
        {0, 0, -2, 1},
        {1, 1, 0, 1.5f},
        {10, 10, 6, 12},
        {-5, -5, -6, -3},
        {5, 3, 3, 6},
        {0, 100, 0, 120},
        {0, 255, 0, 300},
        {-40, 215, -100, 500},
        {0, 1, 0, 3},
        {0, 0.5f, 0, 0.6f},
        {0, 6000, 0, 6000},
        {0.001f, 0.002f, 0.001f, 0.004f},
        // Values without a scale fall back on one that can be drawn.
        {nan, nan, -2, 1},
        {0, nan, -2, 1},
        {-inf, 5, -2, 1},
        {3e38f, 3e38f, -2, 1}, // spreading overflows
        {0, 1e-44f, 0, 1e-44f}, // the step underflows
    };
    for (const Case& c : cases) {
        CParamInfo info;
        info.SetRange(c.minimum, c.maximum);
        EXPECT_EQ(info.GetAutoMin(), c.autoMin) << c.minimum << " " << c.maximum;
        EXPECT_EQ(info.GetAutoMax(), c.autoMax) << c.minimum << " " << c.maximum;
    }
    // The widest finite range must still give finite bounds that enclose it.
    CParamInfo widest;
    widest.SetRange(-3e38f, 3e38f);
    EXPECT_TRUE(std::isfinite(widest.GetAutoMin()) && widest.GetAutoMin() <= -3e38f);
    EXPECT_TRUE(std::isfinite(widest.GetAutoMax()) && widest.GetAutoMax() >= 3e38f);
}

// ExtendRange returns true only when the minimum or maximum moves, and the auto-scale follows: 7
// alone and then 95 give an auto maximum of 120.
TEST(ParamInfoTest, RangeGrowsWithTheValues)
{
    CParamInfo info;
    EXPECT_FALSE(info.HasRange());
    EXPECT_EQ(info.GetAutoMin(), -2.0f);
    EXPECT_EQ(info.GetAutoMax(), 1.0f);

    EXPECT_TRUE(info.ExtendRange(7.0f));
    EXPECT_EQ(info.GetMin(), 7.0f);
    EXPECT_EQ(info.GetMax(), 7.0f);
    const float autoMax = info.GetAutoMax();
    EXPECT_FALSE(info.ExtendRange(7.0f));
    EXPECT_EQ(info.GetAutoMax(), autoMax);
    EXPECT_TRUE(info.ExtendRange(95.0f));
    EXPECT_EQ(info.GetMin(), 7.0f);
    EXPECT_EQ(info.GetAutoMax(), 120.0f);
    EXPECT_TRUE(info.ExtendRange(-1.0f, 2.0f));
    EXPECT_EQ(info.GetMin(), -1.0f);
    EXPECT_EQ(info.GetMax(), 95.0f);

    // 0 to 0 counts as no range at all.
    info.SetRange(0.0f, 0.0f);
    // The first value therefore replaces both bounds instead of extending from 0.
    EXPECT_TRUE(info.ExtendRange(5.0f));
    EXPECT_EQ(info.GetMin(), 5.0f);
    info.ResetRange();
    EXPECT_FALSE(info.HasRange());
}

// The record copies the address it is given instead of keeping the pointer. Copy construction and
// assignment each make their own copy again, along with the range and the shown index.
TEST(ParamInfoTest, EachRecordOwnsItsAddressCopy)
{
    const CPidAddress speed = Pid(0x0D);
    CParamInfo info(&speed);
    ASSERT_TRUE(info.GetAddress());
    EXPECT_NE(info.GetAddress(), &speed);
    EXPECT_TRUE(info.GetAddress()->IsEqual(speed));
    info.SetRange(0, 100);
    info.SetShownIndex(4);

    CParamInfo copy(info);
    EXPECT_NE(copy.GetAddress(), info.GetAddress());
    EXPECT_EQ(copy.GetAutoMax(), 120.0f);
    EXPECT_EQ(copy.GetShownIndex(), 4);

    CParamInfo assigned;
    assigned = info;
    EXPECT_TRUE(assigned.GetAddress()->IsEqual(speed));
    EXPECT_EQ(assigned.GetMax(), 100.0f);

    // Setting the address held already keeps the range; another address forgets it.
    info.SetAddress(info.GetAddress());
    EXPECT_TRUE(info.HasRange());
    const CPidAddress rpm = Pid(0x0C);
    info.SetAddress(&rpm);
    EXPECT_FALSE(info.HasRange());
    EXPECT_TRUE(info.GetAddress()->IsEqual(rpm));
    // A null address leaves the record without one.
    info.SetAddress(nullptr);
    EXPECT_FALSE(info.GetAddress());
}

// The window set here travels with copies; ClearWindow marks it invalid and resets the last index
// to 0.
TEST(ParamInfoTest, ChartRecordsKeepTheirWindowWithTheirCopies)
{
    const CPidAddress speed = Pid(0x0D);
    CParamInfoEx info(&speed);
    EXPECT_FALSE(info.IsWindowValid());
    info.SetWindow(3, 0.5f, 9, 0.75f);
    const CParamInfoEx copy(info);
    EXPECT_TRUE(copy.IsWindowValid());
    EXPECT_EQ(copy.GetFirstIndex(), 3);
    EXPECT_EQ(copy.GetLastTime(), 0.75f);
    info.ClearWindow();
    EXPECT_FALSE(info.IsWindowValid());
    EXPECT_EQ(info.GetLastIndex(), 0);
}

// Entries are matched by 64-bit address only, so a CDmrAddress with the same number but another
// module finds the entry added as a PID. Adding an address already present returns its entry with
// the range kept. Iteration runs in address order, so 0x0C comes first though it was added second.
TEST(ParamInfoTest, MapFindsEntriesByAddressAlone)
{
    CParamInfoMap map;
    const CPidAddress speed = Pid(0x0D);
    map.Add(speed).SetRange(0, 255);
    map.Add(Pid(0x0C));
    EXPECT_EQ(map.GetCount(), 2u);
    EXPECT_EQ(map.Add(speed).GetMax(), 255.0f);
    EXPECT_EQ(map.GetCount(), 2u);

    CDmrAddress sameAddress;
    sameAddress.SetAddress64(0x0D);
    sameAddress.SetModule("TCM");
    ASSERT_TRUE(map.Find(sameAddress));
    EXPECT_EQ(map.Find(sameAddress)->GetMax(), 255.0f);
    EXPECT_FALSE(map.Find(Pid(0x0E)));
    EXPECT_EQ(map.begin()->first.GetAddress64(), 0x0Cu);

    EXPECT_TRUE(map.Remove(speed));
    EXPECT_FALSE(map.Remove(speed));
    map.Clear();
    EXPECT_EQ(map.GetCount(), 0u);
}

TEST(ColorPaletteTest, EntriesRotatePatternsThroughTheChannels)
{
    // The palette has 96 entries: the six listed first, then patterns in their three channel
    // rotations, with entries 30 to 32 recurring at 81 to 83. DefaultColorOf maps each address to
    // a palette entry, entry 30 for the analog address here.
    EXPECT_EQ(DefaultColorPalette.GetCount(), 96u);
    const COLORREF first[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(DefaultColorPalette.GetColor(i), first[i]) << i;
    // Pattern (255, 127, 0) in its three rotations.
    EXPECT_EQ(DefaultColorPalette.GetColor(6), MakeColorRef(255, 127, 0));
    EXPECT_EQ(DefaultColorPalette.GetColor(7), MakeColorRef(0, 255, 127));
    EXPECT_EQ(DefaultColorPalette.GetColor(8), MakeColorRef(127, 0, 255));
    for (size_t i = 30; i < 33; ++i)
        EXPECT_EQ(DefaultColorPalette.GetColor(i), DefaultColorPalette.GetColor(i + 51)) << i;
    EXPECT_EQ(DefaultColorPalette.GetColor(95), MakeColorRef(0, 191, 255));

    const CPidAddress rpm = Pid(0x0C);
    EXPECT_EQ(DefaultColorOf(&rpm), MakeColorRef(255, 127, 127));
    const CPidAddress analog = Pid(0x4FFFFFFE);
    EXPECT_EQ(DefaultColorOf(&analog), DefaultColorPalette.GetColor(30));
    EXPECT_EQ(DefaultColorOf(&analog), MakeColorRef(255, 63, 63));
}

// Darkening takes two thirds of each channel and lightening four thirds, truncated and capped at
// 255: (191, 192, 0) lightens to 254 (from 254.67) and 255 (from 256). The complement is 255 minus
// each channel.
TEST(ColorPaletteTest, ThresholdAndOffColoursDeriveFromTheChannelColour)
{
    const COLORREF color = MakeColorRef(51, 153, 255);
    EXPECT_EQ(DarkenColor(color), MakeColorRef(34, 102, 170));
    EXPECT_EQ(LightenColor(color), MakeColorRef(68, 204, 255));
    EXPECT_EQ(ComplementColor(color), MakeColorRef(204, 102, 0));
    // The high byte is cleared in the result.
    EXPECT_EQ(DarkenColor(color | 0xFF000000u) >> 24, 0u);
    EXPECT_EQ(LightenColor(MakeColorRef(191, 192, 0)), MakeColorRef(254, 255, 0));
}

// A colour whose channels sum to 381 or less counts as dark and gains 64 per channel, capped at
// 255. From 382 up it counts as light and loses 64, floored at 0, as (191, 190, 1) turning into
// (127, 126, 0) shows.
TEST(ColorPaletteTest, ContrastColourLightensDarkAndDarkensLightColours)
{
    const struct
    {
        COLORREF color;
        COLORREF contrast;
    } cases[] = {
        {MakeColorRef(0, 0, 0), MakeColorRef(64, 64, 64)},
        {MakeColorRef(255, 255, 255), MakeColorRef(191, 191, 191)},
        {MakeColorRef(190, 190, 1), MakeColorRef(254, 254, 65)}, // sum 381: still dark
        {MakeColorRef(191, 190, 1), MakeColorRef(127, 126, 0)}, // sum 382: light
        {MakeColorRef(200, 10, 10), MakeColorRef(255, 74, 74)}, // a channel from 192 up tops out
        {MakeColorRef(20, 20, 60) | 0xFF000000u, MakeColorRef(84, 84, 124)}, // high byte ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContrastColor(c.color), c.contrast) << std::hex << c.color;
}

// ContrastRatio is symmetric: 21 for black against white and 1 for equal colours. ReadableOn keeps
// the wanted colour when its contrast with the background reaches kReadableContrast, and otherwise
// picks black or white; the second check holds every result to that threshold.
TEST(ColorPaletteTest, TextKeepsItsColourWhereItCanBeReadElseTakesBlackOrWhite)
{
    const COLORREF black = MakeColorRef(0, 0, 0);
    const COLORREF white = MakeColorRef(255, 255, 255);
    EXPECT_DOUBLE_EQ(ContrastRatio(black, white), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(white, black), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(MakeColorRef(64, 64, 64), MakeColorRef(64, 64, 64)), 1.0);
    const struct
    {
        COLORREF wanted;
        COLORREF background;
        COLORREF shown;
    } cases[] = {
        {white, black, white},
        {MakeColorRef(64, 64, 64), MakeColorRef(191, 191, 191), MakeColorRef(64, 64, 64)}, // readable: kept
        {MakeColorRef(64, 64, 64), MakeColorRef(64, 64, 64), white}, // the same colour
        {black, MakeColorRef(64, 64, 64), white}, // too dark on dark
        {white, MakeColorRef(255, 255, 0), black}, // too light on light
        {MakeColorRef(64, 64, 64), MakeColorRef(255, 0, 0), black}, // dark grey on red: too close
        {MakeColorRef(191, 191, 191), MakeColorRef(191, 191, 191), black},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadableOn(c.wanted, c.background), c.shown) << std::hex << c.wanted << " on " << c.background;
        EXPECT_GE(ContrastRatio(ReadableOn(c.wanted, c.background), c.background), kReadableContrast);
    }
}

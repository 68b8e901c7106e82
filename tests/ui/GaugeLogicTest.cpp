// The gauges' rules without a panel: pointer and fill colours by theme and fill mode, the
// panel's grid, zoom and hit tests, the selection frame's parts and drags, text that fits its
// box, which scale labels are drawn and how, and the layouts and styles of the three kinds of
// gauge.
#include "data/LogData.h"
#include "data/ParamDescriptor.h"
#include "data/PidAddress.h"
#include "views/ScaleLabels.h"
#include "views/SmartTextDraw.h"
#include "views/gauges/CursorFrameShape.h"
#include "views/gauges/GaugeFace.h"
#include "views/gauges/GaugeGrid.h"
#include "views/gauges/GaugeLayout.h"
#include "views/gauges/GaugePointerColours.h"
#include "views/gauges/GaugeSettings.h"
#include "views/gauges/GaugeStyles.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The channel colour and the two threshold colours all differ, so each expected colour shows which
// rule chose it.
const COLORREF kChannelColor = MakeColorRef(10, 20, 30);
const COLORREF kMinColor = MakeColorRef(0, 0, 200);
const COLORREF kMaxColor = MakeColorRef(200, 0, 0);
// Written into a pointer before the call; finding it afterwards means the call left that field
// alone.
const COLORREF kUntouched = MakeColorRef(1, 2, 3);

// A channel of a log with the test's colours and, when given, thresholds.
class Channel
{
public:
    // Builds a one-channel log at address 12 with the test colours. A threshold given as nullopt
    // is never set.
    Channel(std::optional<float> minimum, std::optional<float> maximum)
    {
        CPidAddress address;
        address.SetAddress64(12);
        m_channel = m_log.FindOrAddParam(address);
        m_channel->SetColor(kChannelColor);
        m_channel->SetMinThresholdColor(kMinColor);
        m_channel->SetMaxThresholdColor(kMaxColor);
        if (minimum)
            m_channel->SetMinThreshold(*minimum);
        if (maximum)
            m_channel->SetMaxThreshold(*maximum);
    }
    // Hands out the descriptor that the log owns, so the Channel must outlive any use of the
    // reference.
    const CParamDescriptor& operator*() const { return *m_channel; }

private:
    // Owns the channel's descriptor; m_channel points into it.
    CLogData m_log;
    CParamDescriptor* m_channel;
};

} // namespace

TEST(GaugeColoursTest, PointerAndFillFollowThemeFillAndThresholds)
{
    struct Case
    {
        const char* what;
        int theme;
        int fill;
        std::optional<float> minThreshold;
        std::optional<float> maxThreshold;
        double value;
        COLORREF pointer;
        COLORREF fillColor;
        int fillMode;
    };
    const COLORREF white = MakeColorRef(255, 255, 255);
    // A value at a threshold counts as crossing it: 10 against a minimum of 10, and 90 against a
    // maximum of 90, both take the threshold colours. With a minimum of 50 above a maximum of 40,
    // the value 45 crosses both, and the maximum's colour wins. Some themes use the channel's
    // colours and others their own fixed ones.
    const Case cases[] = {
        {"green on black: red fill, light green pointer", 5, NormalFill, 10.0f, 90.0f, 95.0,
         MakeColorRef(127, 255, 127), MakeColorRef(255, 0, 0), CGaugePointer::FillFromMinimum},
        {"Quorvex: the theme's fill and foreground", 4, NormalFill, 10.0f, 90.0f, 95.0, white,
         MakeColorRef(239, 58, 65), CGaugePointer::FillFromMinimum},
        {"Midnight", 0, NormalFill, std::nullopt, std::nullopt, 5.0, white, MakeColorRef(230, 230, 255),
         CGaugePointer::FillFromMinimum},
        {"parameter colours on gray: between the thresholds", 3, NormalFill, 10.0f, 90.0f, 50.0, kChannelColor,
         kChannelColor, CGaugePointer::FillFromMinimum},
        {"at the minimum threshold", 3, NormalFill, 10.0f, 90.0f, 10.0, kMinColor, kMinColor,
         CGaugePointer::FillFromMinimum},
        {"below the minimum threshold", 6, NormalFill, 10.0f, 90.0f, -5.0, kMinColor, kMinColor,
         CGaugePointer::FillFromMinimum},
        {"at the maximum threshold", 6, NormalFill, 10.0f, 90.0f, 90.0, kMaxColor, kMaxColor,
         CGaugePointer::FillFromMinimum},
        {"beyond both at once: the maximum wins", 3, NormalFill, 50.0f, 40.0f, 45.0, kMaxColor, kMaxColor,
         CGaugePointer::FillFromMinimum},
        {"an invalid threshold counts for nothing", 3, NormalFill, std::nullopt, 90.0f, -1000.0, kChannelColor,
         kChannelColor, CGaugePointer::FillFromMinimum},
        {"without fill the pointer alone", 3, NoFill, 10.0f, 90.0f, 95.0, kMaxColor, kUntouched,
         CGaugePointer::FillNone},
        {"without fill in a theme without parameter colours", 4, NoFill, 10.0f, 90.0f, 95.0, white, kUntouched,
         CGaugePointer::FillNone},
        {"threshold fill keeps the pointer's colours", 3, ThresholdFill, 10.0f, 90.0f, 95.0, kUntouched, kUntouched,
         CGaugePointer::FillNone},
    };
    // For each case, ValuePointerColour picks a colour from the value, the thresholds and the
    // theme, and SetPointerColour then applies it according to the fill mode. kUntouched in an
    // expected column means that field must keep what was set before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Channel channel(c.minThreshold, c.maxThreshold);
        CGaugePointer pointer;
        pointer.pointerColor = kUntouched;
        pointer.fillColor = kUntouched;
        SetPointerColour(pointer, c.fill, c.theme, ValuePointerColour(*channel, c.value, c.theme));
        EXPECT_EQ(pointer.pointerColor, c.pointer);
        EXPECT_EQ(pointer.fillColor, c.fillColor);
        EXPECT_EQ(pointer.fillMode, c.fillMode);
    }
    // BasePointerColour takes no value: theme 4 gives white and theme 6 gives the channel colour.
    const Channel channel(std::nullopt, std::nullopt);
    EXPECT_EQ(BasePointerColour(*channel, 4), MakeColorRef(255, 255, 255)) << "a theme without parameter colours";
    EXPECT_EQ(BasePointerColour(*channel, 6), kChannelColor);
}

TEST(GaugeColoursTest, ThresholdFillShowsZonesFromTheScaleEnds)
{
    // With both thresholds set, threshold fill shows a low zone from the scale minimum up to 20
    // and a high zone from 80 to the maximum, each in its threshold colour.
    const Channel both(20.0f, 80.0f);
    CGaugeFace face;
    SetThresholdZones(face, *both, ThresholdFill);
    const CGaugePointer& low = face.Pointer(MinThresholdMarker);
    const CGaugePointer& high = face.Pointer(MaxThresholdMarker);
    EXPECT_TRUE(low.visible);
    EXPECT_EQ(low.value, 20.0);
    EXPECT_EQ(low.fillMode, CGaugePointer::FillFromMinimum);
    EXPECT_EQ(low.fillColor, kMinColor);
    EXPECT_TRUE(high.visible);
    EXPECT_EQ(high.value, 80.0);
    EXPECT_EQ(high.fillMode, CGaugePointer::FillToMaximum);
    EXPECT_EQ(high.fillColor, kMaxColor);

    // Calling again on the same face with normal fill hides both zones. A channel with only a
    // maximum gets only the high zone.
    SetThresholdZones(face, *both, NormalFill);
    EXPECT_FALSE(face.Pointer(MinThresholdMarker).visible) << "zones belong to threshold fill";
    EXPECT_FALSE(face.Pointer(MaxThresholdMarker).visible);
    const Channel onlyMax(std::nullopt, 80.0f);
    SetThresholdZones(face, *onlyMax, ThresholdFill);
    EXPECT_FALSE(face.Pointer(MinThresholdMarker).visible);
    EXPECT_TRUE(face.Pointer(MaxThresholdMarker).visible);
}

TEST(GaugeColoursTest, ThemeTableAndItsDefault)
{
    // Entries are read straight from the table: theme 3 uses parameter colours on light
    // backgrounds and theme 6 on dark ones.
    EXPECT_EQ(GaugeThemeTable[0].background, MakeColorRef(20, 20, 60));
    EXPECT_EQ(GaugeThemeTable[4].fillColor, MakeColorRef(239, 58, 65));
    EXPECT_EQ(GaugeThemeTable[3].paramColorsOnLight, 1);
    EXPECT_EQ(GaugeThemeTable[6].paramColorsOnDark, 1);
    // The theme is global, so it is saved here and restored at the end, leaving it as other tests
    // expect.
    const int saved = GetGaugeTheme();
    // A valid number is kept as set, while 7 and -1 fall back to theme 4.
    for (const auto& [set, current] : {std::pair{2, 2}, std::pair{7, 4}, std::pair{-1, 4}, std::pair{6, 6}}) {
        SetGaugeTheme(set);
        EXPECT_EQ(GetGaugeTheme(), current) << set;
    }
    SetGaugeTheme(saved);
}

TEST(GaugeGridTest, ZoomSetsTheGaugeSizeWithinItsLevels)
{
    CGaugeGrid grid;
    // A unit is 8 pixels wide and 16 high, so a new grid's 24 by 16 units are 192 by 256 pixels.
    EXPECT_EQ(grid.GetGaugeSize(), QSize(24 * 8, 16 * 16)) << "a new panel's size, not zoom 9's";
    const struct
    {
        int level;
        int zoom;
        QSize size;
    } cases[] = {
        {10, 10, QSize(29 * 8, 19 * 16)}, {32, 32, QSize(95 * 8, 63 * 16)}, {33, 32, QSize(95 * 8, 63 * 16)},
        {3, 3, QSize(8 * 8, 5 * 16)},     {2, 3, QSize(8 * 8, 5 * 16)},     {-400, 3, QSize(8 * 8, 5 * 16)},
    };
    // Levels outside 3 to 32 are clamped: 33 becomes 32, and 2 and -400 become 3. Each level has
    // its own unit size, from 8 by 5 at level 3 to 95 by 63 at level 32.
    for (const auto& c : cases) {
        grid.SetZoomLevel(c.level);
        EXPECT_EQ(grid.GetZoomLevel(), c.zoom) << c.level;
        EXPECT_EQ(grid.GetGaugeSize(), c.size) << c.level;
    }
    // Sizes from a layout are drawn within what the levels give.
    grid.RestoreZoom(3, 0, -5);
    // Units below the smallest level's are raised to 8 by 5, and huge ones are cut to level 32's
    // 95 by 63.
    EXPECT_EQ(grid.GetGaugeUnits(), QSize(8, 5));
    grid.RestoreZoom(3, 1 << 30, 1 << 30);
    EXPECT_EQ(grid.GetGaugeUnits(), QSize(95, 63));
    // Design mode gives new gauges the 24 by 16 units again, whatever the zoom.
    grid.SetDesignMode(true);
    EXPECT_EQ(grid.GetGaugeSize(), QSize(24 * 8, 16 * 16)) << "design mode's new gauges";
}

TEST(GaugeGridTest, GaugesPerRowCellsAndHits)
{
    CGaugeGrid grid; // 192 × 256, cells 193 × 257 apart, a margin of 1
    struct Case
    {
        int clientWidth;
        int count;
        int perRow;
        QSize total;
    };
    // The expected values fit a row count of (width − 1) / 193 that is at least one, and a total
    // of perRow × 193 + 1 by rows × 257 + 1. For example, 800 wide gives 4 gauges a row, so 5
    // gauges take 2 rows: 773 by 515. With no gauges the height is just the 1-pixel margin.
    const Case cases[] = {
        {800, 5, 4, QSize(4 * 193 + 1, 2 * 257 + 1)},
        {100, 3, 1, QSize(193 + 1, 3 * 257 + 1)}, // narrower than a cell: one a row
        {0, 2, 1, QSize(194, 2 * 257 + 1)},
        {194, 1, 1, QSize(194, 258)},
        {195, 0, 1, QSize(194, 1)},
    };
    for (const Case& c : cases) {
        const CGaugeGrid::Layout layout = grid.Compute(c.clientWidth, c.count);
        EXPECT_EQ(layout.perRow, c.perRow) << c.clientWidth;
        EXPECT_EQ(layout.total, c.total) << c.clientWidth;
        EXPECT_EQ(layout.cell, QSize(192, 256));
    }
    // Gauge 5 at 4 a row sits in row 1, column 1, so its left edge is 193 + 1 and its top is 257 +
    // 1.
    EXPECT_EQ(grid.GetCellRect(5, 4), QRect(1 * 193 + 1, 1 * 257 + 1, 192, 256));

    const struct
    {
        QPoint point;
        int gauge;
    } hits[] = {
        {{1, 1}, 0},         {{0, 0}, -1}, // the margin
        {{193, 10}, 0},      {{194, 10}, 1},        {{4 * 193 + 5, 10}, -1}, // right of the last column
        {{10, 257 + 10}, 4}, {{200, 257 + 10}, -1}, // below the last gauge
        {{10, 10000}, -1},   {{-5, 10}, -1},
    };
    // Hits are counted in steps of 193 by 257 from the margin, so the gap pixel at x 193 still
    // hits gauge 0 and x 194 hits gauge 1. A column at or past the row count misses with -1, and
    // so does an index at or past the gauge count: row 1, column 1 is index 5 of 5.
    for (const auto& hit : hits)
        EXPECT_EQ(grid.GetCellAt(hit.point, 4, 5), hit.gauge) << hit.point.x() << "," << hit.point.y();

    const struct
    {
        int count;
        int width;
        int zoom;
    } perRow[] = {{4, 800, 8}, {1, 800, 32}, {0, 800, 32}, {1000, 800, 3}, {2, 0, 3}};
    // SetGaugesPerRow picks a zoom level for the count across the width. Four across 800 gives
    // level 8, one or none gives the largest level, 32, and 1000 gauges, or a width of 0, give the
    // smallest level, 3.
    for (const auto& c : perRow) {
        grid.SetGaugesPerRow(c.count, c.width);
        EXPECT_EQ(grid.GetZoomLevel(), c.zoom) << c.count;
    }
}

TEST(GaugeGridTest, FreeCellsScrollingAndStoredRectangles)
{
    CGaugeGrid grid;
    // With nothing in the way, the first cell is free. A rectangle 300 wide across the top
    // overlaps cell 0 (x 1 to 192) and cell 1 (x 194 to 385), so cell 2 comes back.
    EXPECT_EQ(grid.FindFreeCell({}, 3), grid.GetCellRect(0, 3));
    EXPECT_EQ(grid.FindFreeCell({QRect(0, 0, 300, 10)}, 3), grid.GetCellRect(2, 3)) << "two cells covered";

    const QSize client(500, 400);
    // The scroll position moves just enough. A rect ending at 550 by 450 in a 500 by 400 client
    // scrolls 50 further each way, 20 to 70 and 30 to 80. One starting at -50, -10 scrolls back to
    // 20 − 50, held at 0, and to 30 − 10 = 20.
    EXPECT_EQ(CGaugeGrid::ScrollToShow(QRect(10, 10, 100, 100), client, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(CGaugeGrid::ScrollToShow(QRect(450, 350, 100, 100), client, QPoint(20, 30)), QPoint(70, 80));
    EXPECT_EQ(CGaugeGrid::ScrollToShow(QRect(-50, -10, 100, 100), client, QPoint(20, 30)), QPoint(0, 20));

    const struct
    {
        int left, top, right, bottom;
        QRect rect;
    } stored[] = {
        {10, 20, 110, 220, QRect(10, 20, 100, 200)},
        {110, 220, 10, 20, QRect(10, 20, 100, 200)}, // edges swapped
        {5, 5, 5, 5, QRect(5, 5, 1, 1)},
        {-100, -100, 50, 50, QRect(0, 0, 150, 150)},
        {2000000000, 0, 2100000000, 100,
         QRect(CGaugeGrid::kMaxPanelExtent - CGaugeGrid::kMaxGaugeExtent, 0, CGaugeGrid::kMaxGaugeExtent, 100)},
        {-2147483647 - 1, 0, 2147483647, 10, QRect(0, 0, CGaugeGrid::kMaxGaugeExtent, 10)},
    };
    // Swapped edges are put in order, and equal edges give a 1 by 1 rect. A rect starting below 0
    // is shifted to 0 and keeps its size, 150 here. The size is limited to kMaxGaugeExtent, and
    // the position so that the rect ends at kMaxPanelExtent. The full int range, whose width does
    // not fit in an int, still yields a bounded rect.
    for (const auto& c : stored)
        EXPECT_EQ(CGaugeGrid::CheckStoredRect(c.left, c.top, c.right, c.bottom), c.rect) << c.left;
}

TEST(CursorFrameShapeTest, PartsHandlesAndHitCodes)
{
    CCursorFrameShape shape;
    const struct
    {
        int mode;
        QPoint outset;
    } outsets[] = {{0, {0, 0}}, {1, {1, 1}}, {2, {5, 5}}, {3, {6, 6}}};
    // The outset around a 1 by 1 gauge grows with the frame mode: 0, 1, 5 and 6 pixels for modes 0
    // to 3.
    for (const auto& c : outsets)
        EXPECT_EQ(CCursorFrameShape::OutsetOf(c.mode, QSize(1, 1)), c.outset) << c.mode;

    // In a 40 by 40 handle band, the handles are 7 by 7 squares, one at each corner and one
    // centred on each side. The left band runs 5 wide from 1 to 38, inside the outer pixel.
    shape.Build(CCursorFrameShape::HandleBand, QSize(40, 40));
    EXPECT_TRUE(shape.HasSideHandles());
    EXPECT_TRUE(shape.HasTopBottomHandles());
    EXPECT_EQ(shape.GetPart(CCursorFrameShape::TopLeftHandle), QRect(0, 0, 7, 7));
    EXPECT_EQ(shape.GetPart(CCursorFrameShape::BottomRightHandle), QRect(33, 33, 7, 7));
    EXPECT_EQ(shape.GetPart(CCursorFrameShape::TopHandle), QRect(17, 0, 7, 7));
    EXPECT_EQ(shape.GetPart(CCursorFrameShape::RightHandle), QRect(33, 17, 7, 7));
    EXPECT_EQ(shape.GetPart(CCursorFrameShape::LeftBand), QRect(1, 1, 5, 38));
    const struct
    {
        QPoint point;
        int code;
    } hits[] = {
        {{1, 1}, 13},   {{38, 1}, 14}, {{1, 38}, 16},  {{38, 38}, 17}, {{2, 20}, 10},
        {{37, 20}, 11}, {{20, 2}, 12}, {{20, 37}, 15}, {{3, 10}, 2},   {{20, 20}, -1},
    };
    // Points in the corner and side handles give their own codes, and a point on the band off the
    // handles gives 2. The empty middle gives -1.
    for (const auto& hit : hits)
        EXPECT_EQ(shape.HitTest(hit.point), hit.code) << hit.point.x() << "," << hit.point.y();

    // Narrower than 30 borders: no top and bottom handles, the band beneath or nothing.
    shape.Build(CCursorFrameShape::HandleBand, QSize(29, 40));
    EXPECT_FALSE(shape.HasTopBottomHandles());
    EXPECT_TRUE(shape.HasSideHandles());
    EXPECT_TRUE(shape.GetPart(CCursorFrameShape::TopHandle).isEmpty());
    // With no top handle, (14, 2) lies on the band and moves the frame, while (14, 0) above it
    // hits nothing.
    EXPECT_EQ(shape.HitTest(QPoint(14, 2)), CCursorFrameShape::HitMove);
    EXPECT_EQ(shape.HitTest(QPoint(14, 0)), CCursorFrameShape::HitNothing);
    shape.Build(CCursorFrameShape::HandleBand, QSize(40, 29));
    EXPECT_FALSE(shape.HasSideHandles());
    // Under 30 high the side handles go as well, and (0, 14) hits nothing.
    EXPECT_EQ(shape.HitTest(QPoint(0, 14)), CCursorFrameShape::HitNothing);

    shape.Build(CCursorFrameShape::SelectionBand, QSize(40, 40));
    EXPECT_EQ(shape.HitTest(QPoint(20, 20)), CCursorFrameShape::HitMove) << "the band moves everywhere";
    EXPECT_FALSE(shape.GetRegion().contains(QPoint(20, 20))) << "the framed gauge stays clickable";
    EXPECT_TRUE(shape.GetRegion().contains(QPoint(2, 20)));
    // Invisible and insertion-line frames have no part that a point can hit.
    for (int mode : {CCursorFrameShape::Invisible, CCursorFrameShape::InsertionLine}) {
        shape.Build(mode, QSize(40, 40));
        EXPECT_EQ(shape.HitTest(QPoint(0, 0)), CCursorFrameShape::HitNothing) << mode;
    }
    // CanDrag takes the frame mode and a hit code. Code 2 may be dragged in mode 2 but not in mode
    // 1, and the top-left handle's code 13 only in mode 3.
    EXPECT_TRUE(CCursorFrameShape::CanDrag(2, 2));
    EXPECT_FALSE(CCursorFrameShape::CanDrag(2, 13));
    EXPECT_TRUE(CCursorFrameShape::CanDrag(3, 13));
    EXPECT_FALSE(CCursorFrameShape::CanDrag(1, 2));
}

TEST(CursorFrameShapeTest, DragsMoveEdgesAndKeepThePanelInReach)
{
    const QRect rect(100, 100, 50, 40);
    const struct
    {
        int code;
        QPoint delta;
        QRect result;
    } drags[] = {
        {CCursorFrameShape::HitMove, {10, -5}, QRect(110, 95, 50, 40)},
        {CCursorFrameShape::HitBottomRight, {10, 5}, QRect(100, 100, 60, 45)},
        {CCursorFrameShape::HitTopLeft, {-10, -5}, QRect(90, 95, 60, 45)},
        {CCursorFrameShape::HitRight, {-80, 0}, QRect(100, 100, 0, 40)}, // past the left edge
        {CCursorFrameShape::HitTop, {0, 70}, QRect(100, 140, 50, 0)},
        {CCursorFrameShape::HitBottomLeft, {5, -100}, QRect(105, 100, 45, 0)},
    };
    // DragRect moves only the edges the code names, and an edge dragged past its opposite stops
    // there with a size of 0. For example, the right edge at 150 moved by -80 would pass the left
    // edge at 100, so the width becomes 0.
    for (const auto& drag : drags)
        EXPECT_EQ(CCursorFrameShape::DragRect(rect, drag.code, drag.delta), drag.result) << drag.code;

    CCursorFrameShape::Panel panel;
    panel.client = QSize(800, 600);
    panel.horizontalBar = true;
    // The horizontal bar is scrolled to 30 within a range whose maximum is 1000.
    panel.horizontal = ScrollInfo{0, 0, 1000, 800, 30};
    panel.vertical = ScrollInfo{0, 0, 600, 600, 0};
    // Past the start of a panel scrolled by 30: it scrolls back to its start, not beyond.
    CCursorFrameShape::Kept kept = CCursorFrameShape::KeepInPanel(QRect(-50, 10, 100, 100), panel);
    ASSERT_TRUE(kept.horizontal.has_value());
    EXPECT_EQ(kept.horizontal->position, 0);
    EXPECT_EQ(kept.horizontal->mask, uint32_t(ScrollInfo::Position));
    // The frame is shifted right by 50, to x 0, while the scroll position drops by only 30, to its
    // start.
    EXPECT_EQ(kept.rect, QRect(0, 10, 100, 100));
    EXPECT_FALSE(kept.vertical.has_value());
    // Past the end: the range grows to the frame's reach and the panel scrolls on.
    kept = CCursorFrameShape::KeepInPanel(QRect(750, 10, 100, 100), panel);
    ASSERT_TRUE(kept.horizontal.has_value());
    EXPECT_EQ(kept.horizontal->maximum, 1000);
    EXPECT_EQ(kept.horizontal->position, 80);
    // The 100-wide frame at 750 ends 50 past the 800-wide client. The position goes from 30 to 80
    // and the frame back to 700, and the maximum of 1000 stays.
    EXPECT_EQ(kept.rect, QRect(700, 10, 100, 100));
    kept = CCursorFrameShape::KeepInPanel(QRect(750, 10, 400, 100), panel);
    // A 400-wide frame at 750 ends at 1150, which is 350 past the client. The position becomes
    // 380, and 380 + 800 = 1180 becomes the new maximum, so both the range and the position are
    // reported.
    EXPECT_EQ(kept.horizontal->maximum, 1180);
    EXPECT_EQ(kept.horizontal->mask, uint32_t(ScrollInfo::Range | ScrollInfo::Position));
    // Without the direction's scrolling the frame still stays in the client area.
    panel.autoScroll = 1;
    kept = CCursorFrameShape::KeepInPanel(QRect(-50, 10, 100, 100), panel);
    // With autoScroll set to 1, no horizontal change is reported, yet the frame is still held at x
    // 0.
    EXPECT_FALSE(kept.horizontal.has_value());
    EXPECT_EQ(kept.rect, QRect(0, 10, 100, 100));
}

TEST(SmartTextDrawTest, FontsStartAtFourFifthsAndShrinkUntilTheTextFits)
{
    const struct
    {
        int height;
        int start;
        int step;
    } steps[] = {{10, 8, 2}, {100, 80, 6}, {32, 25, 2}, {0, 0, 2}};
    // The expected fonts start at four fifths of the height, truncated (32 gives 25). They step
    // down by a sixteenth of the height, never by less than 2: 10 gives 2 and 100 gives 6.
    for (const auto& c : steps) {
        const SmartTextSteps got = SmartTextFontSteps(c.height);
        EXPECT_EQ(got.start, c.start) << c.height;
        EXPECT_EQ(got.step, c.step) << c.height;
    }

    // Text is drawn on an image, so it can be measured without a window.
    QImage image(600, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const struct
    {
        const char* what;
        QRect box;
        QString text;
        int minimum;
        int flags;
        int height; // the font height drawn with
    } draws[] = {
        {"a short text at the first height", QRect(0, 0, 600, 100), QStringLiteral("1"), 10, Qt::AlignHCenter, 80},
        {"never fits: the least height", QRect(0, 0, 20, 10), QStringLiteral("a text far too long for it"), 4,
         Qt::AlignLeft, 4},
        {"centred and too wide: shrinks", QRect(0, 0, 60, 100), QStringLiteral("WWWWWWWWWWWW"), 10, Qt::AlignHCenter,
         10},
        {"a least height above the start", QRect(0, 0, 600, 10), QStringLiteral("x"), 12, Qt::AlignLeft, 8},
    };
    // SmartTextDraw returns the font height it drew with and moves the box's top down, beneath the
    // drawn line. Text that never fits ends at the least height. A least height above the start,
    // 12 against 8 for a box 10 high, does not raise the start.
    for (const auto& c : draws) {
        QRect box = c.box;
        EXPECT_EQ(SmartTextDraw(painter, box, c.text, QStringLiteral("Verdana"), c.minimum, c.flags), c.height)
            << c.what;
        EXPECT_GT(box.top(), c.box.top()) << c.what << ": the next line goes beneath";
    }
    QRect box(0, 0, 600, 100);
    const int first = SmartTextDraw(painter, box, QStringLiteral("a centred line that fits"), QStringLiteral("Verdana"),
                                    10, Qt::AlignHCenter);
    // The result is the start of 80 less a whole number of steps of 6.
    EXPECT_LE(first, 80);
    EXPECT_EQ((80 - first) % 6, 0) << "in steps of a sixteenth";
}

TEST(GaugeLayoutTest, AnalogThermometerAndDigitalLayouts)
{
    // For a 300 by 200 knob, the font size is the scale base times 0.1, so 266 gives 26.6. The
    // 66-high value band is cut from the bottom and leaves 134 for the control.
    const ControlGaugeLayout knob = LayoutKnob(QSize(300, 200), 0.1);
    EXPECT_EQ(knob.scaleBase, 266);
    EXPECT_DOUBLE_EQ(knob.fontSize, 26.6);
    EXPECT_EQ(knob.band, 66);
    EXPECT_EQ(knob.control, QRect(0, 0, 300, 134));
    EXPECT_EQ(knob.valueBand, QRect(0, 134, 300, 66));
    // At 40 high no band is taken, and the control gets the whole view.
    const ControlGaugeLayout flat = LayoutKnob(QSize(300, 40), 0.1);
    EXPECT_EQ(flat.band, 0) << "too flat for the band";
    EXPECT_EQ(flat.control, QRect(0, 0, 300, 40));

    // Lying down with units, the 90-high view gives a 40-high band and a 50-high slide. The base
    // 160 gives a font of 16.0, and the upright style gets a base of 230.
    const ControlGaugeLayout lying = LayoutThermometer(QSize(300, 90), 0.1, true, true);
    EXPECT_EQ(lying.scaleBase, 160);
    EXPECT_DOUBLE_EQ(lying.fontSize, 16.0);
    EXPECT_EQ(lying.band, 40);
    EXPECT_EQ(lying.control, QRect(0, 0, 300, 50));
    EXPECT_EQ(LayoutThermometer(QSize(300, 90), 0.1, false, true).scaleBase, 230);
    const ControlGaugeLayout unitless = LayoutThermometer(QSize(300, 90), 0.1, true, false);
    EXPECT_EQ(unitless.band, 0);
    EXPECT_EQ(unitless.control, QRect(0, 0, 300, 90)) << "without units the slide fills the view";

    // The layout keeps a margin of 5 on each side, so the row is 150 − 10 = 140 wide. It stacks
    // margin, name, margin, value line, margin and units: 5 + 20 + 5 + 39 + 5 + 20 = 94.
    const DigitalGaugeLayout digital = LayoutDigital(QSize(150, 100), {QStringLiteral("12345")}, true, 17);
    EXPECT_EQ(digital.margin, 5);
    EXPECT_EQ(digital.rowWidth, 140);
    EXPECT_EQ(digital.nameHeight, 20);
    EXPECT_EQ(digital.lineHeight, 39);
    EXPECT_EQ(digital.unitsHeight, 20);
    EXPECT_EQ(digital.contentHeight, 94);
    // DigitalLineHeight gives 57 for 39 and 40, keeps 39 for 16, and raises a height of 1 to 3.
    EXPECT_EQ(DigitalLineHeight(39, 40), 57);
    EXPECT_EQ(DigitalLineHeight(39, 16), 39);
    EXPECT_EQ(DigitalLineHeight(1, 40), 3);
    // Two state texts and no units stack the name and two lines: 5 + 37 + 5 + 2 × (5 + 37) = 131.
    // That is taller than 100, so the row width loses the 17 passed in.
    const DigitalGaugeLayout states =
        LayoutDigital(QSize(150, 100), {QStringLiteral("Open"), QStringLiteral("Closed")}, false, 17);
    EXPECT_EQ(states.nameHeight, 37);
    EXPECT_EQ(states.unitsHeight, 0) << "no units, no range row";
    EXPECT_EQ(states.contentHeight, 5 + 37 + 5 + 2 * (5 + 37));
    EXPECT_EQ(states.rowWidth, 140 - 17) << "taller than the view: it scrolls";
}

TEST(GaugeStylesTest, EachKindKeepsTheStylesItOffers)
{
    // There are five knob styles and seven thermometer styles; the cases below check which style
    // numbers each kind accepts.
    EXPECT_EQ(KnobStyles().size(), 5u);
    EXPECT_STREQ(KnobStyles().front().name, "Round Dial Gauge");
    EXPECT_EQ(ThermometerStyles().size(), 7u);
    EXPECT_STREQ(ThermometerStyles().back().name, "Thermometer");
    const struct
    {
        int style;
        int knob;
        int thermometer;
        bool horizontal;
    } cases[] = {
        {0, 1, 0, false}, {1, 1, 1, true},  {2, 2, 2, false}, {3, 3, 3, true},  {4, 4, 2, false},
        {5, 5, 2, false}, {6, 1, 6, false}, {7, 1, 7, true},  {9, 1, 9, false}, {-1, 1, 2, false},
    };
    // An unknown knob style becomes 1, and an unknown thermometer style becomes 2. So 4 and 5 are
    // knob-only, 6, 7 and 9 thermometer-only, and -1 is neither. Only 1, 3 and 7 lie horizontal.
    for (const auto& c : cases) {
        EXPECT_EQ(CheckKnobStyle(c.style), c.knob) << c.style;
        EXPECT_EQ(CheckThermometerStyle(c.style), c.thermometer) << c.style;
        EXPECT_EQ(IsHorizontalThermometerStyle(c.style), c.horizontal) << c.style;
    }
    // Fill modes 0 to 2 are kept; anything else, negative or large, becomes 1.
    for (const auto& [fill, checked] :
         {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 1}, std::pair{-1, 1}, std::pair{65535, 1}})
        EXPECT_EQ(CheckGaugeFill(fill), checked) << fill;
}

// Seven labels 40 wide, at positions 0 to 6 along a line; the strides a gauge's scale offers:
// those that label both ends, then the minimum alone.
TEST(ScaleLabelsTest, TheLeastStrideWhoseLabelsStandApart)
{
    const std::vector<int> strides = {1, 2, 3, 6, 7};
    // Each label is 40 wide and stands at its position index times the spacing.
    auto line = [](double spacing) {
        std::vector<ScaleLabel> labels;
        for (int position = 0; position <= 6; ++position)
            labels.push_back({position, QRectF(position * spacing, 0.0, 40.0, 12.0)});
        return labels;
    };
    std::vector<ScaleLabel> ring = line(50.0);
    ring.back().rect.moveLeft(10.0); // a dial's last label meets its first below the hub
    const struct
    {
        const char* what;
        std::vector<ScaleLabel> labels;
        int stride;
    } cases[] = {
        {"room for all", line(50.0), 1}, {"every second", line(30.0), 2},      {"every third", line(15.0), 3},
        {"the ends only", line(8.0), 6}, {"the first and last meet", ring, 7}, {"no labels", {}, 1},
    };
    // The labels need a gap of 4. At 50 apart each label has 10 free, so all fit. At 30 neighbours
    // overlap, but every second label is 60 apart. At 15, stride 2 gives 30, which is under 44,
    // while stride 3 gives 45. At 8 only stride 6 fits, 48 apart. In the ring the last label meets
    // the first, and every stride up to 6 labels both ends, so 7 is left. No labels at all give 1.
    for (const auto& c : cases)
        EXPECT_EQ(FittingLabelStride(c.labels, strides, 4.0), c.stride) << c.what;
    // A position is labelled when the stride divides it, negative positions included: -6 with
    // stride 3 is, 7 is not.
    EXPECT_TRUE(IsLabelledAt(-6, 3)) << "times before the log's start";
    EXPECT_FALSE(IsLabelledAt(7, 3));
}

// A gauge's labels keep the decimals of their format up to nine integer digits; a scale that
// runs further (a threshold of 1e38) writes its numbers short.
TEST(ScaleLabelsTest, AFaceWritesNumbersOfTenDigitsShort)
{
    CGaugeFace face;
    // The format keeps one decimal always and up to two more, as the labels 8000.0 and 0.125 show.
    face.SetLabelFormat(QStringLiteral(".0##"));
    const struct
    {
        double value;
        const char* label;
    } cases[] = {
        {8000.0, "8000.0"}, {0.125, "0.125"},      {999999999.0, "999999999.0"},
        {1e9, "1e+09"},     {-2.5e12, "-2.5e+12"}, {static_cast<double>(1e38f), "1e+38"},
    };
    // Up to 999999999 the format holds. From 1e9 on, including 1e38 as a float widened to double,
    // the label switches to exponent form.
    for (const auto& c : cases)
        EXPECT_EQ(face.FormatLabel(c.value).toStdString(), c.label) << c.value;
}

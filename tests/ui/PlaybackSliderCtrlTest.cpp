/*
 * Checks how CPlaybackSliderCtrl takes a new range and playback positions, both on its own and
 * while the user drags its thumb. An empty or reversed range is ignored; otherwise the position is
 * clamped into it. While the mouse holds the thumb, SetPosUnlessDragging and SetRangeKeepPos leave
 * the slider unchanged, and the held range is applied on release. HoldableSlider asks the style
 * where the thumb is, so the test presses exactly on it.
 */
#include "frame/PlaybackSliderCtrl.h"

#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The slider with the place of its thumb, where the user takes hold of it.
class HoldableSlider : public CPlaybackSliderCtrl
{
public:
    // The rectangle comes from the style with this slider's own options, so the point follows the
    // value, range and size; it only means something once the slider is shown.
    QPoint ThumbCentre()
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this).center();
    }
};

} // namespace

TEST(PlaybackSliderCtrlTest, ANewRangePullsTheThumbIntoIt)
{
    struct Case
    {
        int position;
        uint32_t first, last;
        int minimum, maximum, expected;
    };
    // For example, position 500 with range 100..200 ends at 200, while 100..100 and 200..100 keep
    // the 0..1000 range and the position 50.
    const Case cases[] = {
        {50, 100, 100, 0, 1000, 50}, // an empty range changes nothing
        {50, 200, 100, 0, 1000, 50}, // nor does a reversed one
        {50, 100, 200, 100, 200, 100}, // below: to the start
        {500, 100, 200, 100, 200, 200}, // above: to the end
        {150, 100, 200, 100, 200, 150}, // inside: kept
    };
    for (const Case& c : cases) {
        CPlaybackSliderCtrl slider;
        slider.setRange(0, 1000);
        slider.SetPosUnlessDragging(c.position);
        slider.SetRangeKeepPos(c.first, c.last);
        EXPECT_EQ(slider.minimum(), c.minimum) << c.position << " " << c.first << ".." << c.last;
        EXPECT_EQ(slider.maximum(), c.maximum) << c.position << " " << c.first << ".." << c.last;
        EXPECT_EQ(slider.GetPos(), c.expected) << c.position << " " << c.first << ".." << c.last;
    }
}

TEST(PlaybackSliderCtrlTest, PlaybackNeverMovesTheThumbUnderTheUsersMouse)
{
    HoldableSlider slider;
    slider.setRange(0, 1000);
    slider.SetPosUnlessDragging(50);
    // Showing the slider gives it real geometry, so the press at the thumb centre lands on the
    // handle and starts a drag.
    slider.show();
    const QPoint thumb = slider.ThumbCentre();

    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, thumb);
    ASSERT_TRUE(slider.IsDragging());
    slider.SetPosUnlessDragging(700);
    slider.SetRangeKeepPos(100, 200);
    EXPECT_EQ(slider.GetPos(), 50);
    EXPECT_EQ(slider.minimum(), 0) << "the new range waits for the thumb's release";

    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, thumb);
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_EQ(slider.minimum(), 100);
    EXPECT_EQ(slider.maximum(), 200);
    // The 700 sent during the drag is not replayed: the 50 held under the mouse is clamped into
    // the new range and becomes 100.
    EXPECT_EQ(slider.GetPos(), 100);
}

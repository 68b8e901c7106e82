#include "app/PlaybackModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(PlaybackModelTest, TheShownPositionStaysWithinTheRangeAsTheSliderWould)
{
    struct Case
    {
        int position;
        uint32_t first, last;
        int minimum, maximum, shown;
    };
    const Case cases[] = {
        {50, 100, 100, 0, 1000, 50}, // an empty range changes nothing
        {50, 200, 100, 0, 1000, 50}, // nor does a reversed one
        {50, 100, 200, 100, 200, 100}, // below: at the start
        {500, 100, 200, 100, 200, 200}, // above: at the end
        {150, 100, 200, 100, 200, 150}, // inside: kept
    };
    for (const Case& c : cases) {
        CPlaybackModel model;
        model.SetRange(0, 1000);
        model.SetPosition(c.position);
        model.SetRange(c.first, c.last);
        EXPECT_EQ(model.GetRangeMin(), c.minimum) << c.position << " " << c.first << ".." << c.last;
        EXPECT_EQ(model.GetRangeMax(), c.maximum) << c.position << " " << c.first << ".." << c.last;
        EXPECT_EQ(model.GetShownPosition(), c.shown) << c.position << " " << c.first << ".." << c.last;
        EXPECT_EQ(model.GetPosition(), c.position) << "the document's own position is not clamped";
    }

    // Before any log the range is (0, 1); a wider range later does not bring back a position
    // the narrower one pulled in.
    CPlaybackModel model;
    EXPECT_EQ(model.GetRangeMax(), 1);
    model.SetRange(200, 1000);
    model.SetPosition(0);
    model.SetRange(0, 2000);
    EXPECT_EQ(model.GetShownPosition(), 200);
}

TEST(PlaybackModelTest, ObserversHearOfPositionRangeAndStatusText)
{
    CPlaybackModel model;
    QSignalSpy positions(&model, &CPlaybackModel::PositionChanged);
    QSignalSpy ranges(&model, &CPlaybackModel::RangeChanged);
    QSignalSpy texts(&model, &CPlaybackModel::StatusTextChanged);
    model.SetRange(100, 900);
    model.SetRange(5, 5);
    model.SetPosition(1200);
    model.SetStatusText(QStringLiteral("Playback Position: 0:00:01.200"));
    ASSERT_EQ(ranges.size(), 1) << "a range that is not taken is not announced";
    ASSERT_EQ(positions.size(), 1);
    EXPECT_EQ(positions.at(0).at(0).toInt(), 900) << "observers get the position as shown";
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(model.GetStatusText(), QStringLiteral("Playback Position: 0:00:01.200"));
}

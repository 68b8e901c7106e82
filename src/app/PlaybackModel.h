#pragma once
// The playback state of the document: the play state, the stretch of log time playback runs
// over, the position in it, the speed, the clock of the tick and the playback's line for the
// status bar. The document changes it; the slider and the status bar follow its signals, so
// playback needs no window and tests drive it alone.
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class CPlaybackModel : public QObject
{
    Q_OBJECT

public:
    enum PlayState { Stopped = 0, Recording = 1, Playing = 2, PlayPaused = 3, RecordPaused = 4 };
    // The speeds: normal, fast forward and rewind.
    static constexpr int kPlaySpeed = 1;
    static constexpr int kFastForwardSpeed = 2;
    static constexpr int kRewindSpeed = -1;

    CPlaybackModel();

    PlayState GetState() const { return m_state; }
    void SetState(PlayState state) { m_state = state; }
    int GetSpeed() const { return m_speed; }
    void SetSpeed(int speed) { m_speed = speed; }

    // The position in milliseconds of log time, as the document last set it.
    int GetPosition() const { return m_position; }
    void SetPosition(int positionMs);
    // The position as the slider shows it: the last one set, pulled into the range as it was
    // then, and into every range set since.
    int GetShownPosition() const { return m_shownPosition; }

    // The range playback runs over; (0, 1) until a log gives one.
    int GetRangeMin() const { return m_rangeMin; }
    int GetRangeMax() const { return m_rangeMax; }
    // Takes the range only when first < last (unsigned), pulling the shown position into it.
    void SetRange(uint32_t first, uint32_t last);

    // The playback's line for the status bar ("Playback Position: …", "Running Time: …").
    const QString& GetStatusText() const { return m_statusText; }
    void SetStatusText(const QString& text);

    // The clock of the tick, in milliseconds; GetTickCount unless tests drive it.
    uint32_t Now() const { return m_clock(); }
    void SetClock(std::function<uint32_t()> clock) { m_clock = std::move(clock); }
    // The tick count of the last position step, and of the end of the last tick that ran.
    uint32_t GetLastStepTick() const { return m_lastStepTick; }
    void SetLastStepTick(uint32_t tick) { m_lastStepTick = tick; }
    uint32_t GetLastTimerTick() const { return m_lastTimerTick; }
    void SetLastTimerTick(uint32_t tick) { m_lastTimerTick = tick; }

signals:
    // The shown position moved.
    void PositionChanged(int shownPositionMs);
    void RangeChanged(uint32_t first, uint32_t last);
    void StatusTextChanged(const QString& text);

private:
    int ClampToRange(int positionMs) const;

    PlayState m_state = Stopped;
    int m_speed = kPlaySpeed;
    int m_position = 0;
    int m_shownPosition = 0;
    int m_rangeMin = 0;
    int m_rangeMax = 1;
    QString m_statusText;
    std::function<uint32_t()> m_clock;
    uint32_t m_lastStepTick = 0;
    uint32_t m_lastTimerTick = 0;
};

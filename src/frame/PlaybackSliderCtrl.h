#pragma once
// The playback slider of the Playback toolbar: its thumb is the playback position in
// milliseconds. While the user holds the thumb, playback never moves it under the mouse.
#include <QSlider>

#include <cstdint>
#include <optional>
#include <utility>

class CPlaybackSliderCtrl : public QSlider
{
    Q_OBJECT

public:
    explicit CPlaybackSliderCtrl(QWidget* parent = nullptr);

    // The thumb's position, also while it is being dragged.
    int GetPos() const { return sliderPosition(); }
    bool IsDragging() const { return m_dragging; }
    void SetPosUnlessDragging(int position);
    // A new range only when first < last (unsigned); the thumb is pulled into it. While the
    // user holds the thumb the new range waits for its release.
    void SetRangeKeepPos(uint32_t first, uint32_t last);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyRange(uint32_t first, uint32_t last);

    bool m_dragging = false;
    std::optional<std::pair<uint32_t, uint32_t>> m_pendingRange;
};

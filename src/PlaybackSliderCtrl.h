#pragma once
// The playback slider of the Playback toolbar: its thumb is the playback position in
// milliseconds. While the user holds the thumb, playback never moves it under the mouse.
#include <QSlider>

class CPlaybackSliderCtrl : public QSlider
{
    Q_OBJECT

public:
    explicit CPlaybackSliderCtrl(QWidget* parent = nullptr);

    // The thumb's position, also while it is being dragged.
    int GetPos() const { return sliderPosition(); }
    bool IsDragging() const { return m_dragging; }
    void SetPosUnlessDragging(int position);
    // A new range only when first < last (unsigned); the thumb is pulled into it.
    void SetRangeKeepPos(uint32_t first, uint32_t last);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
};

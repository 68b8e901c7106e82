#include "PlaybackSliderCtrl.h"

#include <QMouseEvent>
#include <QSignalBlocker>

CPlaybackSliderCtrl::CPlaybackSliderCtrl(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 1);
    setValue(0);
    setPageStep(250);
    setFixedSize(150, 20);
    setFocusPolicy(Qt::NoFocus);
}

void CPlaybackSliderCtrl::SetPosUnlessDragging(int position)
{
    if (m_dragging)
        return;
    // Playback moving the thumb is not the user scrolling: no signal may feed it back.
    const QSignalBlocker blocker(this);
    setValue(position);
}

void CPlaybackSliderCtrl::SetRangeKeepPos(uint32_t first, uint32_t last)
{
    if (first >= last)
        return;
    const int position = GetPos();
    {
        const QSignalBlocker blocker(this);
        // Setting the range alone must not drag the thumb; the rule below decides where it goes.
        const int kept = position;
        setRange(static_cast<int>(first), static_cast<int>(last));
        if (!m_dragging)
            setValue(kept < static_cast<int>(first) ? static_cast<int>(first)
                                                    : kept > static_cast<int>(last) ? static_cast<int>(last) : kept);
    }
}

void CPlaybackSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = true;
    QSlider::mousePressEvent(event);
}

void CPlaybackSliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QSlider::mouseReleaseEvent(event);
}

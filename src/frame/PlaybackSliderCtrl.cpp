#include "frame/PlaybackSliderCtrl.h"

#include <QMouseEvent>
#include <QSignalBlocker>

CPlaybackSliderCtrl::CPlaybackSliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent)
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
    // A slider cannot hold its thumb outside its range, so a new range would move the thumb
    // under the user's mouse: it waits until the thumb is let go.
    if (m_dragging) {
        m_pendingRange = std::make_pair(first, last);
        return;
    }
    ApplyRange(first, last);
}

void CPlaybackSliderCtrl::ApplyRange(uint32_t first, uint32_t last)
{
    // Playback changing the range is not the user scrolling: no signal may feed it back. The
    // slider pulls its thumb into the new range itself, to the nearer end.
    const QSignalBlocker blocker(this);
    setRange(static_cast<int>(first), static_cast<int>(last));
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
    if (!m_dragging && m_pendingRange) {
        const auto [first, last] = *m_pendingRange;
        m_pendingRange.reset();
        ApplyRange(first, last);
    }
}

/*
 * Holds the document's playback state and signals when the shown position, the range or the status
 * text changes. SetPosition keeps the raw position and a copy clamped to the range.
 */
#include "app/PlaybackModel.h"

#include "util/TickCount.h"

#include <algorithm>

CPlaybackModel::CPlaybackModel() : m_clock(GetTickCount) {}

int CPlaybackModel::ClampToRange(int positionMs) const
{
    return std::clamp(positionMs, m_rangeMin, m_rangeMax);
}

void CPlaybackModel::SetPosition(int positionMs)
{
    m_position = positionMs;
    m_shownPosition = ClampToRange(positionMs);
    emit PositionChanged(m_shownPosition);
}

void CPlaybackModel::SetRange(uint32_t first, uint32_t last)
{
    // An empty or reversed range such as (5, 5) is ignored, with no signal.
    if (first >= last)
        return;
    m_rangeMin = static_cast<int>(first);
    m_rangeMax = static_cast<int>(last);
    m_shownPosition = ClampToRange(m_shownPosition);
    emit RangeChanged(first, last);
}

void CPlaybackModel::SetStatusText(const QString& text)
{
    m_statusText = text;
    emit StatusTextChanged(text);
}

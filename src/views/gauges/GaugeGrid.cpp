/*
 * Lays gauges out on a panel as a grid of equal cells. A zoom level gives a gauge size in dialog
 * units, and the base units turn it into pixels. Compute, GetCellRect and GetCellAt share one cell
 * step and margin, so an index and a point map onto each other. ScrollToShow and CheckStoredRect
 * keep scroll positions and stored rectangles within range.
 */
#include "views/gauges/GaugeGrid.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// The gauge size a zoom level gives, in dialog units.
int ZoomWidthUnits(int level, int border)
{
    return 3 * level - border;
}
int ZoomHeightUnits(int level, int border)
{
    return 2 * level - border;
}

int ClampCoordinate(int64_t value, int64_t low, int64_t high)
{
    return static_cast<int>(std::clamp(value, low, high));
}

} // namespace

// Base units of at least 1 keep the divisions in SetGaugesPerRow from dividing by zero; border and
// margin are never negative.
CGaugeGrid::CGaugeGrid(QSize baseUnits, int border, QSize margin)
    : m_baseUnits(baseUnits.expandedTo(QSize(1, 1)))
    , m_border(std::max(0, border))
    , m_margin(margin.expandedTo(QSize(0, 0)))
{
}

void CGaugeGrid::Reset()
{
    m_zoomLevel = kDefaultZoomLevel;
    m_gaugeWidth = kNewGaugeWidth;
    m_gaugeHeight = kNewGaugeHeight;
    m_designMode = false;
}

void CGaugeGrid::SetZoomLevel(int level)
{
    m_zoomLevel = std::clamp(level, kMinZoomLevel, kMaxZoomLevel);
    m_gaugeWidth = ZoomWidthUnits(m_zoomLevel, m_border);
    m_gaugeHeight = ZoomHeightUnits(m_zoomLevel, m_border);
}

void CGaugeGrid::RestoreZoom(int level, int width, int height)
{
    // Taken as stored, unchecked: GetZoomLevel and GetGaugeUnits pin the values when they are
    // read, and a width or height of zero or less falls back to the zoom level's size.
    m_zoomLevel = level;
    m_gaugeWidth = width;
    m_gaugeHeight = height;
}

int CGaugeGrid::GetZoomLevel() const
{
    return std::clamp(m_zoomLevel, kMinZoomLevel, kMaxZoomLevel);
}

QSize CGaugeGrid::GetGaugeUnits() const
{
    const int width = m_gaugeWidth > 0 ? m_gaugeWidth : ZoomWidthUnits(GetZoomLevel(), m_border);
    const int height = m_gaugeHeight > 0 ? m_gaugeHeight : ZoomHeightUnits(GetZoomLevel(), m_border);
    return QSize(
        std::clamp(width, ZoomWidthUnits(kMinZoomLevel, m_border), ZoomWidthUnits(kMaxZoomLevel, m_border)),
        std::clamp(height, ZoomHeightUnits(kMinZoomLevel, m_border), ZoomHeightUnits(kMaxZoomLevel, m_border)));
}

QSize CGaugeGrid::GetGaugeSize() const
{
    // In design mode every gauge has the new-gauge size, whatever the zoom.
    if (m_designMode)
        return QSize(kNewGaugeWidth * m_baseUnits.width(), kNewGaugeHeight * m_baseUnits.height());
    const QSize units = GetGaugeUnits();
    return QSize(units.width() * m_baseUnits.width(), units.height() * m_baseUnits.height());
}

CGaugeGrid::Layout CGaugeGrid::Compute(int clientWidth, int count) const
{
    const int available = std::max(0, clientWidth - m_margin.width());
    const QSize step = GetCellStep();
    Layout layout;
    layout.cell = GetGaugeSize();
    // At least one gauge per row, even when the client is narrower than a cell. 500 pixels with a
    // step of 120 give 4 per row, and 9 gauges then take 3 rows, rounded up.
    layout.perRow = step.width() < available ? available / step.width() : 1;
    const int rows = (std::max(0, count) + layout.perRow - 1) / layout.perRow;
    layout.total = QSize(layout.perRow * step.width() + m_margin.width(), rows * step.height() + m_margin.height());
    return layout;
}

int CGaugeGrid::GetRowWidth(int count) const
{
    // Worked in 64 bits so that a long row cannot overflow, then capped at the panel's largest
    // extent.
    const int64_t width = int64_t(std::max(1, count)) * GetCellStep().width() + m_margin.width();
    return static_cast<int>(std::min<int64_t>(width, kMaxPanelExtent));
}

void CGaugeGrid::SetGaugesPerRow(int count, int clientWidth)
{
    if (count <= 0)
        return;
    // The reverse of ZoomWidthUnits: a client of 1000 with border 4 and 4 gauges leaves 245 per
    // cell. Base units of 8 and 3 units per level then give level 10, which SetZoomLevel pins to
    // its range.
    const int cell = (clientWidth - m_border) / count - m_border;
    SetZoomLevel(cell / m_baseUnits.width() / 3);
}

QRect CGaugeGrid::GetCellRect(int index, int perRow) const
{
    perRow = std::max(1, perRow);
    const QSize step = GetCellStep();
    const int column = index % perRow;
    const int row = index / perRow;
    return QRect(QPoint(column * step.width() + m_margin.width(), row * step.height() + m_margin.height()),
                 GetGaugeSize());
}

int CGaugeGrid::GetCellAt(QPoint panelPoint, int perRow, int count) const
{
    const QPoint p = panelPoint - QPoint(m_margin.width(), m_margin.height());
    // A point in the margin above or to the left, beyond the last column, or past the last gauge
    // gives -1.
    if (p.x() < 0 || p.y() < 0 || perRow <= 0)
        return -1;
    const QSize step = GetCellStep();
    const int column = p.x() / step.width();
    const int row = p.y() / step.height();
    if (column >= perRow)
        return -1;
    const int64_t index = int64_t(row) * perRow + column;
    return index < count ? static_cast<int>(index) : -1;
}

QRect CGaugeGrid::FindFreeCell(const std::vector<QRect>& taken, int perRow) const
{
    perRow = std::max(1, perRow);
    // Cells are tried row by row down to the panel's largest extent, and the first that overlaps
    // no taken rectangle wins. When all are taken, the cell just past them is returned.
    const int rows = kMaxPanelExtent / GetCellStep().height() + 1;
    for (int index = 0; index < rows * perRow; ++index) {
        const QRect cell = GetCellRect(index, perRow);
        if (std::none_of(taken.begin(), taken.end(), [&cell](const QRect& rect) { return rect.intersects(cell); }))
            return cell;
    }
    return GetCellRect(rows * perRow, perRow);
}

QPoint CGaugeGrid::ScrollToShow(const QRect& target, const QSize& client, QPoint position)
{
    // Target coordinates are relative to the client. A start of -30 with the position at 100
    // scrolls to 70, and never below 0; an end past the client scrolls just far enough to show it.
    // When both hold, the start wins.
    auto axis = [](int start, int end, int size, int current) {
        if (start < 0)
            return std::max(0, current + start);
        if (end > size)
            return current + end - size;
        return current;
    };
    // A Qt rectangle's right and bottom are inside it; the edges here are exclusive.
    return QPoint(axis(target.left(), target.left() + target.width(), client.width(), position.x()),
                  axis(target.top(), target.top() + target.height(), client.height(), position.y()));
}

QRect CGaugeGrid::CheckStoredRect(int left, int top, int right, int bottom)
{
    // The corners may come in either order: left 50 and right 10 give x 10 and width 40. Sizes are
    // pinned to 1 through kMaxGaugeExtent, and the position is pinned so that the rectangle ends
    // within the panel.
    const int64_t width = std::llabs(int64_t(right) - left);
    const int64_t height = std::llabs(int64_t(bottom) - top);
    const int w = ClampCoordinate(width, 1, kMaxGaugeExtent);
    const int h = ClampCoordinate(height, 1, kMaxGaugeExtent);
    const int x = ClampCoordinate(std::min<int64_t>(left, right), 0, kMaxPanelExtent - w);
    const int y = ClampCoordinate(std::min<int64_t>(top, bottom), 0, kMaxPanelExtent - h);
    return QRect(x, y, w, h);
}

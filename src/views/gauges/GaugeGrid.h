#pragma once
// The geometry of a gauge panel: the gauges' size from the zoom level, the grid of equal cells
// they stand in, row by row, as many per row as the panel's width holds, and which cell a
// point hits. Sizes are kept in dialog base units (8 by 16 pixels: those of the system font the
// layouts were drawn up with, scaled with the whole window) and a border of one pixel; the
// cells are separated by the selection frame's margin. Panel coordinates are the client's plus
// the scroll position.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class CGaugeGrid
{
public:
    static constexpr int kMinZoomLevel = 3;
    static constexpr int kMaxZoomLevel = 32;
    static constexpr int kDefaultZoomLevel = 9;
    // A new panel's gauge size in dialog units, which is not zoom level 9's: the first change
    // of the zoom brings the two in line.
    static constexpr int kNewGaugeWidth = 24;
    static constexpr int kNewGaugeHeight = 16;
    // Free-standing gauges and the panel they make stay within this many pixels.
    static constexpr int kMaxPanelExtent = 32000;
    static constexpr int kMaxGaugeExtent = 4000;

    struct Layout
    {
        QSize total; // the grid's size, margins included
        QSize cell; // one gauge
        int perRow = 1;
    };

    explicit CGaugeGrid(QSize baseUnits = QSize(8, 16), int border = 1, QSize margin = QSize(1, 1));

    // Zoom level 9, the new panel's gauge size, out of design mode.
    void Reset();
    // Clamped to 3 to 32; the gauges become 3 × level − border by 2 × level − border units.
    void SetZoomLevel(int level);
    // The zoom level and gauge size a layout stored, kept as they are so that a save writes them
    // back until the zoom changes. What is drawn stays within what the zoom levels give.
    void RestoreZoom(int level, int width, int height);
    // The zoom level drawn and zoomed from: the stored one brought into 3 to 32.
    int GetZoomLevel() const;
    // The gauge size drawn, in dialog units: a stored size above 0 held between the sizes of
    // zoom levels 3 and 32; one of 0 or less (none stored) the drawn zoom level's.
    QSize GetGaugeUnits() const;
    // The zoom level and gauge size a save writes: as stored, or as the last zoom made them.
    int GetStoredZoomLevel() const { return m_zoomLevel; }
    QSize GetStoredGaugeUnits() const { return QSize(m_gaugeWidth, m_gaugeHeight); }
    // In design mode gauges have places and sizes of their own; new ones get the new panel's
    // size.
    void SetDesignMode(bool design) { m_designMode = design; }
    bool IsDesignMode() const { return m_designMode; }

    QSize GetBaseUnits() const { return m_baseUnits; }
    int GetBorder() const { return m_border; }
    QSize GetMargin() const { return m_margin; }
    // A gauge's size in pixels, and the step from one cell to the next.
    QSize GetGaugeSize() const;
    QSize GetCellStep() const { return GetGaugeSize() + m_margin; }

    Layout Compute(int clientWidth, int count) const;
    // The client width that holds count cells to a row (at most the panel's extent).
    int GetRowWidth(int count) const;
    // The zoom that puts count gauges in a row of the width; no count leaves it.
    void SetGaugesPerRow(int count, int clientWidth);
    // The cell of gauge index in panel coordinates.
    QRect GetCellRect(int index, int perRow) const;
    // The gauge whose cell holds the panel point, or -1: right of the last column, below the
    // last gauge and in the margins there is none.
    int GetCellAt(QPoint panelPoint, int perRow, int count) const;
    // The first cell, row by row, that overlaps none of the rectangles (panel coordinates).
    QRect FindFreeCell(const std::vector<QRect>& taken, int perRow) const;

    // The scroll position that brings target (client coordinates) into a client area of the
    // size, preferring its top left corner; the position never goes below 0.
    static QPoint ScrollToShow(const QRect& target, const QSize& client, QPoint position);
    // A gauge's rectangle from a layout, normalised, of at least one pixel and at most
    // kMaxGaugeExtent, and within the panel's extent.
    static QRect CheckStoredRect(int left, int top, int right, int bottom);

private:
    QSize m_baseUnits;
    int m_border;
    QSize m_margin;
    int m_zoomLevel = kDefaultZoomLevel;
    int m_gaugeWidth = kNewGaugeWidth;
    int m_gaugeHeight = kNewGaugeHeight;
    bool m_designMode = false;
};

#pragma once
// The selection frame a gauge panel draws around its selected gauge. Its window is shaped so
// that only the frame itself is a window: the gauge inside stays visible and clickable. Dragged
// in the plain band, it reports the cells it passes so that the panel can move the gauge there;
// dragged by a handle in design mode, it moves and resizes itself and reports the new place. A
// free drag past the panel's edge scrolls the panel. It never moves a gauge itself.
#include "views/gauges/CursorFrameShape.h"

#include <QWidget>

class ICursorWndHost;

class CCursorWnd : public QWidget
{
    Q_OBJECT

public:
    // Not yet beyond the drag distance, a free move or resize, a move between cells.
    enum DragState : int { DragPending = 0, DragFree = 1, DragCells = 2 };

    CCursorWnd(QWidget* parent, ICursorWndHost& host);

    // The framed rectangle stays where it is; the frame's outset follows the mode.
    void SetDisplayMode(int mode);
    int GetDisplayMode() const { return m_shape.GetMode(); }
    // The border every frame size is counted in; the cells of the panel are this far apart.
    QSize GetMargin() const { return m_shape.GetBorder(); }
    // How far the frame reaches beyond the framed gauge.
    QPoint GetFrameOffset() const { return m_shape.GetOutset(); }
    // 0 horizontal only, 1 vertical only, 3 both, any other value none.
    void SetAutoScrollDirections(int directions) { m_autoScroll = directions; }
    const CCursorFrameShape& GetShape() const { return m_shape; }
    bool IsDragging() const { return m_dragging; }
    int GetDragState() const { return m_dragState; }
    // Out of sight: hidden, or, while it is dragged, moved out of the client area so that it
    // keeps the mouse until the drag ends.
    void Conceal();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Rebuild();
    void ShowCursorFor(int code);
    void DragTo(QPoint global);
    void EndDrag();
    QPoint ToParent(QPoint global) const;

    ICursorWndHost& m_host;
    CCursorFrameShape m_shape;
    int m_grabbed = CCursorFrameShape::HitNothing;
    bool m_dragging = false;
    int m_dragState = DragPending;
    QPoint m_dragPoint;
    int m_autoScroll = -1;
};

/*
 * A child frame widget over a gauge, shaped by CCursorFrameShape and masked to its region, which
 * talks to the host only through ICursorWndHost. A press records the hit code. A move past the
 * start-drag distance then begins either a free drag or a cell drag. In a free drag, for the
 * handle band, the widget resizes itself and sends scroll changes. In a cell drag it sends
 * positions in parent coordinates. The release sends CursorSized or CursorMoved. m_dragging guards
 * the mouse-transparency attribute and decides how Conceal hides the frame.
 */
#include "views/gauges/CursorWnd.h"

#include "views/gauges/CursorWndHost.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

CCursorWnd::CCursorWnd(QWidget* parent, ICursorWndHost& host) : QWidget(parent), m_host(host)
{
    // Tracking lets moves without a button change the cursor over handles.
    setMouseTracking(true);
    hide();
    Rebuild();
}

void CCursorWnd::Rebuild()
{
    // The present mode is rebuilt for the new size.
    m_shape.Build(m_shape.GetMode(), size());
    const int mode = m_shape.GetMode();
    // In Invisible mode the mask is cleared; the widget then lets the mouse through by the
    // attribute below.
    if (mode == CCursorFrameShape::Invisible)
        clearMask();
    else
        setMask(m_shape.GetRegion());
    // The line and the invisible frame let the mouse act on what lies beneath; a frame that is
    // being dragged keeps it until the drag ends.
    if (!m_dragging)
        setAttribute(Qt::WA_TransparentForMouseEvents,
                     mode == CCursorFrameShape::Invisible || mode == CCursorFrameShape::InsertionLine);
    update();
}

void CCursorWnd::SetDisplayMode(int mode)
{
    QRect rect = geometry();
    const QPoint before = m_shape.GetOutset();
    // This Build uses the old size only to learn the new mode's outset. The geometry then grows or
    // shrinks by the difference, so the framed rectangle stays put. For example, going from the
    // plain band to the handle band grows each side by B.
    m_shape.Build(mode, size());
    const QPoint grow = m_shape.GetOutset() - before;
    rect.adjust(-grow.x(), -grow.y(), grow.x(), grow.y());
    if (rect != geometry())
        setGeometry(rect);
    Rebuild();
}

void CCursorWnd::Conceal()
{
    // During a drag the frame is moved far outside the parent instead of hidden, so the widget the
    // drag runs through stays shown.
    if (m_dragging)
        move(-width() - 10000, -height() - 10000);
    else
        hide();
}

void CCursorWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Rebuild();
}

void CCursorWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor frame = palette().color(QPalette::WindowText);
    const QColor face = palette().color(QPalette::Base);
    const QSize border = m_shape.GetBorder();
    const QPen pen(frame, border.width(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    const auto outline = [&painter, &pen](const QRect& rect, const QBrush& brush) {
        painter.fillRect(rect, brush);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Shrinking by one keeps the pen's right and bottom edges inside the filled rectangle.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    };
    switch (m_shape.GetMode()) {
    case CCursorFrameShape::InsertionLine:
        painter.setPen(pen);
        painter.drawLine(QPoint(0, 0), QPoint(0, height()));
        break;
    case CCursorFrameShape::SelectionBand:
        // The band is filled and outlined, then a second outline is drawn 4B in, just inside the
        // ring's hole at 5B.
        outline(rect(), face);
        painter.drawRect(rect().adjusted(4 * border.width(), 4 * border.height(), -4 * border.width() - 1,
                                         -4 * border.height() - 1));
        break;
    case CCursorFrameShape::HandleBand:
        for (int part = CCursorFrameShape::LeftBand; part <= CCursorFrameShape::BottomBand; ++part)
            outline(m_shape.GetPart(part), face);
        // Handles are filled solid after the bands, so they cover the bands' ends.
        for (int part = CCursorFrameShape::TopLeftHandle; part < CCursorFrameShape::kPartCount; ++part)
            painter.fillRect(m_shape.GetPart(part), frame);
        break;
    default: break;
    }
}

void CCursorWnd::ShowCursorFor(int code)
{
    switch (code) {
    case CCursorFrameShape::HitMove: setCursor(Qt::SizeAllCursor); break;
    case CCursorFrameShape::HitTopLeft:
    case CCursorFrameShape::HitBottomRight: setCursor(Qt::SizeFDiagCursor); break;
    case CCursorFrameShape::HitTopRight:
    case CCursorFrameShape::HitBottomLeft: setCursor(Qt::SizeBDiagCursor); break;
    case CCursorFrameShape::HitLeft:
    case CCursorFrameShape::HitRight: setCursor(Qt::SizeHorCursor); break;
    case CCursorFrameShape::HitTop:
    case CCursorFrameShape::HitBottom: setCursor(Qt::SizeVerCursor); break;
    default: unsetCursor(); break;
    }
}

QPoint CCursorWnd::ToParent(QPoint global) const
{
    return parentWidget() ? parentWidget()->mapFromGlobal(global) : global;
}

void CCursorWnd::mousePressEvent(QMouseEvent* event)
{
    // Every press is accepted, so it never reaches the gauge beneath, even when no drag starts.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const int code = m_shape.HitTest(event->pos());
    if (!CCursorFrameShape::CanDrag(m_shape.GetMode(), code))
        return;
    m_grabbed = code;
    m_dragging = true;
    m_dragState = DragPending;
    // Global positions are kept because the widget itself moves during a drag, which would shift
    // local coordinates.
    m_dragPoint = event->globalPos();
}

void CCursorWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Accepted so that double clicks on the frame do not reach the parent.
    event->accept();
}

void CCursorWnd::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_dragging) {
        ShowCursorFor(m_shape.HitTest(event->pos()));
        return;
    }
    DragTo(event->globalPos());
}

void CCursorWnd::DragTo(QPoint global)
{
    if (m_dragState == DragPending) {
        const QPoint moved = global - m_dragPoint;
        // For example, with a distance of 10, a move of (3, −9) leaves the drag pending.
        if (std::abs(moved.x()) < QApplication::startDragDistance() &&
            std::abs(moved.y()) < QApplication::startDragDistance())
            return;
        // Deltas count from where the threshold was crossed, so the threshold's own movement is
        // not applied to the frame.
        m_dragPoint = global;
        if (m_shape.GetMode() == CCursorFrameShape::HandleBand) {
            m_dragState = DragFree;
        } else {
            m_dragState = DragCells;
            const QPoint at = ToParent(global);
            // A cell drag is announced once, in the parent's coordinates.
            m_host.OnCursorMessage(ViewMsg::CursorEnterMove{at.x(), at.y()});
        }
    }
    if (m_dragState == DragFree) {
        // Deltas are incremental, because m_dragPoint advances on each step.
        const QPoint delta = global - m_dragPoint;
        if (delta.isNull())
            return;
        m_dragPoint = global;
        CCursorFrameShape::Panel panel = m_host.GetFramePanel();
        // The widget's own auto-scroll setting replaces the host's.
        panel.autoScroll = m_autoScroll;
        const CCursorFrameShape::Kept kept =
            CCursorFrameShape::KeepInPanel(CCursorFrameShape::DragRect(geometry(), m_grabbed, delta), panel);
        if (kept.horizontal || kept.vertical)
            m_host.OnCursorMessage(ViewMsg::SetScrollInfo{kept.horizontal, kept.vertical});
        // The scroll change is sent before the new geometry is set.
        setGeometry(kept.rect);
        return;
    }
    // In a cell drag the frame is not moved here; the host only learns the position.
    m_dragPoint = global;
    const QPoint at = ToParent(global);
    m_host.OnCursorMessage(ViewMsg::CursorMoving{at.x(), at.y()});
}

void CCursorWnd::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && m_dragging)
        EndDrag();
}

void CCursorWnd::EndDrag()
{
    // The state is read before being reset. Rebuild runs with m_dragging false, so the mouse
    // transparency of the mode applies again. A drag still pending sends no message.
    const int state = m_dragState;
    m_dragging = false;
    m_dragState = DragPending;
    Rebuild();
    if (state == DragFree)
        m_host.OnCursorMessage(ViewMsg::CursorSized{});
    else if (state == DragCells)
        m_host.OnCursorMessage(ViewMsg::CursorMoved{});
}

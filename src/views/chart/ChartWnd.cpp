/*
 * A plot window that routes the canvas's mouse and key events to its owning view and runs the
 * track-zoom drag itself. A left press in track-zoom mode shows a rubber band, mouse moves resize
 * it, and the release turns its left and right edges into a time range for the owner. In the other
 * modes, presses and moves go to the owner as times on the bottom axis. The mode cursors are drawn
 * as bitmaps on first use and kept per mode.
 */
#include "views/chart/ChartWnd.h"

#include "views/PlaybackKeys.h"
#include "views/chart/BaseChartView.h"
#include "views/chart/ChartOverlay.h"

#include <qwt_plot_canvas.h>
#include <qwt_scale_map.h>

#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

namespace {

// A drag narrower than this many pixels is a click and zooms nothing.
const int kMinZoomDragWidth = 3;

void DrawMagnifier(QPainter& painter, int x, int y, bool plus)
{
    // A 12-pixel lens with its handle running down to the right, a minus bar, and a plus bar when
    // zooming in.
    painter.drawEllipse(x, y, 12, 12);
    painter.drawLine(x + 11, y + 11, x + 17, y + 17);
    painter.drawLine(x + 3, y + 6, x + 9, y + 6);
    if (plus)
        painter.drawLine(x + 6, y + 3, x + 6, y + 9);
}

// The mouse cursor of a cursor mode: 32 × 32, black on white, with its hot spot.
QCursor MakeCursor(int mode)
{
    // The same bitmap serves as shape and mask, so only the drawn pixels show and the rest of the
    // 32 × 32 area is transparent.
    QBitmap shape(32, 32);
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setPen(QPen(Qt::color1, 1));
    // Kept as the hot spot of the two zoom modes.
    QPoint hotSpot(5, 5);
    switch (mode) {
    case CChartWnd::DataCursorMode:
        painter.drawLine(4, 0, 4, 28);
        painter.drawPolygon(QPolygon({QPoint(4, 10), QPoint(8, 14), QPoint(4, 18), QPoint(0, 14)}));
        hotSpot = QPoint(4, 14);
        break;
    case CChartWnd::TrackZoomMode:
        painter.drawLine(6, 2, 6, 24);
        painter.drawLine(26, 2, 26, 24);
        DrawMagnifier(painter, 10, 3, true);
        hotSpot = QPoint(16, 9);
        break;
    case CChartWnd::ZoomInMode:
    case CChartWnd::ZoomOutMode: DrawMagnifier(painter, 0, 0, mode == CChartWnd::ZoomInMode); break;
    }
    painter.end();
    return QCursor(shape, shape, hotSpot.x(), hotSpot.y());
}

} // namespace

CChartWnd::CChartWnd(CBaseChartView* owner, QWidget* parent)
    : QwtPlot(parent)
    , m_owner(owner)
    , m_overlay(new CChartOverlay(this))
{
    // The lines are drawn once per change of the window; the cursor and the legend move over
    // the stored picture.
    if (auto* plotCanvas = qobject_cast<QwtPlotCanvas*>(canvas()))
        plotCanvas->setPaintAttribute(QwtPlotCanvas::BackingStore, true);
    // Canvas events pass through eventFilter before the canvas sees them.
    canvas()->installEventFilter(this);
    // With tracking off, move events arrive only while a button is held.
    canvas()->setMouseTracking(false);
    RefreshCursor();
}

CChartWnd::~CChartWnd() = default;

void CChartWnd::SetCursorMode(int mode)
{
    if (mode == m_cursorMode)
        return;
    m_cursorMode = mode;
    // A drag cut short by a mode change is dropped and zooms nothing.
    if (m_rubberBand)
        m_rubberBand->hide();
    m_dragging = false;
    RefreshCursor();
    emit CursorModeChanged(mode);
}

const QCursor& CChartWnd::ModeCursor(int mode)
{
    // Indexed by the mode, so the mode must lie within the array; SetModeCursor checks the range
    // before calling this.
    std::optional<QCursor>& cursor = m_cursors[static_cast<size_t>(mode)];
    if (!cursor)
        cursor = MakeCursor(mode);
    return *cursor;
}

bool CChartWnd::SetModeCursor()
{
    // Modes outside the drawn range get the arrow cursor from RefreshCursor.
    if (m_cursorMode < DataCursorMode || m_cursorMode > ZoomOutMode)
        return false;
    canvas()->setCursor(ModeCursor(m_cursorMode));
    return true;
}

void CChartWnd::RefreshCursor()
{
    if (!SetModeCursor())
        canvas()->setCursor(Qt::ArrowCursor);
}

double CChartWnd::TimeAt(int canvasX) const
{
    return canvasMap(QwtPlot::xBottom).invTransform(canvasX);
}

bool CChartWnd::eventFilter(QObject* object, QEvent* event)
{
    if (object == canvas()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            if (OnCanvasMouse(event))
                return true;
            break;
        // Returns whether the owner accepted the key, so a key it leaves unaccepted goes on to the
        // canvas.
        case QEvent::KeyPress: m_owner->OnGraphKeyDown(*static_cast<QKeyEvent*>(event)); return event->isAccepted();
        default: break;
        }
    }
    return QwtPlot::eventFilter(object, event);
}

bool CChartWnd::OnCanvasMouse(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Converted once through the bottom axis map, for whichever case follows.
    const double x = TimeAt(mouse->pos().x());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Only a left press in track-zoom mode starts a drag; every other press goes to the owner.
        if (IsTrackZooming() && mouse->button() == Qt::LeftButton)
            StartZoomDrag(mouse->pos());
        else
            m_owner->OnPlotAreaMouseDown(mouse->button(), x);
        return true;
    case QEvent::MouseMove:
        // In track-zoom mode, moves without a drag reach no one.
        if (m_dragging)
            m_rubberBand->setGeometry(QRect(m_dragStart, mouse->pos()).normalized());
        else if (!IsTrackZooming())
            m_owner->OnPlotAreaMouseMove(mouse->buttons(), x);
        return true;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && IsTrackZooming()) {
            // Does nothing when no drag is running, but the owner is told the track zoom finished
            // either way.
            FinishZoomDrag();
            m_owner->TrackZoomFinished();
        } else if (mouse->button() == Qt::RightButton) {
            m_owner->ShowContextMenu(mouse->globalPos());
        }
        // Every mouse event handled here is consumed, so the plot does not act on it again.
        return true;
    default: return false;
    }
}

void CChartWnd::StartZoomDrag(const QPoint& position)
{
    if (!m_rubberBand)
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle, canvas());
    m_dragStart = position;
    m_rubberBand->setGeometry(QRect(position, QSize()));
    m_rubberBand->show();
    m_dragging = true;
}

// The time axis takes the stretch dragged over; the value axis keeps the scale of its mode.
void CChartWnd::FinishZoomDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_rubberBand->hide();
    const QRect band = m_rubberBand->geometry();
    // A band under 3 pixels wide counts as a click and leaves the window as it was.
    if (band.width() < kMinZoomDragWidth)
        return;
    // The band's pixel edges become times, and the window spans that stretch.
    m_owner->SetTimeAxisRange(TimeAt(band.left()), TimeAt(band.right()));
}

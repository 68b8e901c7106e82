/*
 * Lays out parameter gauges and embedded charts as children of a scrolling viewport, either in the
 * cells of a computed grid or, in design mode, at each widget's own position. m_gauges holds the
 * widgets in display order, and m_selection indexes it; a frame widget is kept around the selected
 * one and raised above it. View messages arrive through HandleViewMessage, which adds, removes,
 * replaces or forwards to the gauges, and each change to the list ends in LayoutGauges, which sets
 * the scroll ranges and places the gauges and the frame. Until the panel is first shown, a pending
 * count of gauges per row stands in for the viewport's width; showEvent applies that count and
 * clears it once the queued events have run.
 */
#include "views/gauges/ParamGaugeView.h"

#include "data/ParamAddressBase.h"
#include "data/PidRecord.h"
#include "util/EventLog.h"
#include "util/TickCount.h"
#include "views/PlaybackKeys.h"
#include "views/ViewClasses.h"
#include "views/chart/EmbeddedChartView.h"
#include "views/gauges/BaseGaugeView.h"
#include "views/gauges/CursorWnd.h"
#include "views/gauges/GaugeSettings.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tree/ParamTreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>
#include <map>

namespace {

// An on/off parameter (its record's kind).
const int32_t kOnOffKind = 1;
// Both directions scroll while the frame is dragged past the panel's edge.
const int kAutoScrollBoth = 3;

// All gauge panels share the time of the last step, so that a key held down steps no faster
// when the tab changes.
struct StepClock
{
    // SetTickSource can replace this source.
    std::function<uint32_t()> tickCount = GetTickCount;
    // Until a step has been taken, lastStep means nothing, so StepCursor skips the interval check.
    bool stepTaken = false;
    uint32_t lastStep = 0;
};

// A function-local static: one clock for every panel, built on first use.
StepClock& SharedStepClock()
{
    static StepClock clock;
    return clock;
}

} // namespace

// The frame is a child of the viewport, like the gauges, so it scrolls with them.
CParamGaugeView::CParamGaugeView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , CParamViewBase(this)
    , m_frame(new CCursorWnd(viewport(), *this))
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // The grid takes the frame's margin as its own margin.
    m_grid = CGaugeGrid(QSize(8, 16), 1, m_frame->GetMargin());
    m_frame->SetAutoScrollDirections(kAutoScrollBoth);
    m_frame->SetDisplayMode(CCursorFrameShape::SelectionBand);
    // One click on a scroll arrow moves one grid base unit in that direction.
    horizontalScrollBar()->setSingleStep(m_grid.GetBaseUnits().width());
    verticalScrollBar()->setSingleStep(m_grid.GetBaseUnits().height());
}

CParamGaugeView::~CParamGaugeView()
{
    // The gauges are deleted at once, not later, because the panel that lists them is going away.
    DestroyAllGauges();
}

// Clearing stepTaken lets the next StepCursor run whatever the new source reports, because no
// earlier stamp is compared against it.
void CParamGaugeView::SetTickSource(std::function<uint32_t()> tickCount)
{
    StepClock& clock = SharedStepClock();
    clock.tickCount = std::move(tickCount);
    clock.stepTaken = false;
}

// An on/off or state parameter always gets CButtonView, whatever the default style is. Any other
// parameter, or an address without a record, follows the default style: 1 gives the thermometer, 2
// the button, and any other value the knob. For example, a numeric record with style 0 gives
// "CKnobView".
const char* CParamGaugeView::DefaultGaugeClassName(const CParamAddressBase& address)
{
    if (CPidRecord* record = address.GetPidRecord()) {
        if (record->GetKind() == kOnOffKind || record->IsStateKind())
            return "CButtonView";
    }
    switch (GetDefaultGaugeStyle()) {
    case 1: return "CThermometerView";
    case 2: return "CButtonView";
    default: return "CKnobView";
    }
}

// CreateGauge logs an error and creates nothing when it is given a null class.
const QMetaObject* CParamGaugeView::DefaultGaugeClass(const CParamAddressBase& address)
{
    return FindGaugeViewClass(DefaultGaugeClassName(address));
}

QWidget* CParamGaugeView::GetGaugeWindow(int index) const
{
    // Out-of-range indices, including -1, give null, so callers such as SetSelection and
    // DeleteGauge use this as their validity test.
    return index >= 0 && index < GetGaugeCount() ? m_gauges[static_cast<size_t>(index)] : nullptr;
}

CBaseGaugeView* CParamGaugeView::GetGauge(int index) const
{
    return qobject_cast<CBaseGaugeView*>(GetGaugeWindow(index));
}

// A cross-cast from the widget to the view base class; it gives null for a widget that is not a
// view.
CParamViewBase* CParamGaugeView::ViewOf(QWidget* gauge)
{
    return dynamic_cast<CParamViewBase*>(gauge);
}

const CParamAddressBase* CParamGaugeView::ParamOf(const QWidget* gauge)
{
    // Only a CBaseGaugeView has a single parameter. Charts give null here, which is why
    // CollectGaugeParams asks them separately.
    const auto* view = qobject_cast<const CBaseGaugeView*>(gauge);
    return view ? view->GetGaugeParam() : nullptr;
}

QPoint CParamGaugeView::GetScrollPosition() const
{
    // The content offset. Gauge geometries are in viewport coordinates, so a content position is
    // geometry plus this offset.
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

CParamListView* CParamGaugeView::GetTabListView() const
{
    CParamTabView* tabView = GetParamTabView();
    return tabView ? tabView->GetParamListView() : nullptr;
}

// Grid, scrolling and selection.

void CParamGaugeView::SetZoomLevel(int level)
{
    m_grid.SetZoomLevel(level);
}

void CParamGaugeView::SetGaugesPerRow(int count)
{
    m_grid.SetGaugesPerRow(count, viewport()->width());
}

int CParamGaugeView::GetGaugesPerRow() const
{
    // The count is worked out from the grid layout at LayoutWidth, not read from a stored value.
    return m_grid.Compute(LayoutWidth(), GetGaugeCount()).perRow;
}

// A panel never shown has no width of its own yet (its window may not have been shown at all,
// as when a log is opened from the command line): until it is shown, its gauges stand as its
// layout placed them, and a save writes them back so.
int CParamGaugeView::LayoutWidth() const
{
    // While a pending count exists and the panel is hidden, the width is the width of a row of
    // exactly that many gauges, so the count comes back unchanged.
    if (m_pendingGaugesPerRow > 0 && !isVisible())
        return m_grid.GetRowWidth(m_pendingGaugesPerRow);
    return viewport()->width();
}

// The union of the gauges' rectangles in content coordinates, each grown by the margin, measured
// from the origin. Example: one gauge at (10,20) sized 100x50 with a 4x4 margin has its right edge
// at 109+4=113, which gives a width of 114. With no gauges the union stays null and both sides
// come out 0.
QSize CParamGaugeView::GetDesignExtent() const
{
    const QSize margin = m_grid.GetMargin();
    QRect total;
    for (const QWidget* gauge : m_gauges)
        total |= gauge->geometry()
                     .translated(GetScrollPosition())
                     .adjusted(-margin.width(), -margin.height(), margin.width(), margin.height());
    return QSize(std::max(0, total.right() + 1), std::max(0, total.bottom() + 1));
}

// A tab not in view shows its panel below its own list and bar, under the toolbar.
std::optional<QSize> CParamGaugeView::GetSizeWhenShown() const
{
    // The nearest enclosing tab view supplies the page size, which it converts to this panel's
    // size. Without a tab view, or a known page size, the result is nullopt.
    for (QWidget* window = parentWidget(); window; window = window->parentWidget()) {
        if (const auto* tabView = qobject_cast<const CParamTabView*>(window)) {
            const std::optional<QSize> page = tabView->GetSizeWhenShown();
            return page ? std::optional<QSize>(tabView->GetParamViewSizeAt(*page)) : std::nullopt;
        }
    }
    return std::nullopt;
}

// First tries the full width, with no vertical bar. If the rows are then taller than the room left
// (less the horizontal bar when the content is wider), it retries with the bar's width taken off,
// and keeps that second result whatever it gives. Example: at 400x300 with a 16-pixel bar, a
// 320-high layout at width 400 fails, so the count is taken at width 384.
CParamGaugeView::SavedGrid CParamGaugeView::GetGridAtSize(QSize size) const
{
    // The vertical scroll bar comes when the rows are higher than the panel, and then narrows
    // the width the count of gauges to a row is taken from.
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    SavedGrid shown;
    // Set only outside design mode. The other two cases in GetSavedGrid leave it false.
    shown.cells = !m_grid.IsDesignMode();
    for (const bool verticalBar : {false, true}) {
        const int width = std::max(0, size.width() - (verticalBar ? barWidth : 0));
        shown.grid = m_grid;
        // The pending count is re-applied at each trial width.
        if (m_pendingGaugesPerRow > 0)
            shown.grid.SetGaugesPerRow(m_pendingGaugesPerRow, width);
        const CGaugeGrid::Layout layout = shown.grid.Compute(width, GetGaugeCount());
        shown.perRow = layout.perRow;
        // In design mode the extent does not depend on the width, so both passes test the same
        // height.
        const QSize total = m_grid.IsDesignMode() ? GetDesignExtent() : layout.total;
        const int height = size.height() - (total.width() > width ? barHeight : 0);
        if (total.height() <= height)
            break;
    }
    return shown;
}

// Three sources, in order: the live layout when visible, the size the tab would show it at, and
// finally the stored count.
CParamGaugeView::SavedGrid CParamGaugeView::GetSavedGrid() const
{
    if (isVisible())
        return SavedGrid{m_grid, GetGaugesPerRow(), false};
    if (const std::optional<QSize> size = GetSizeWhenShown())
        return GetGridAtSize(*size);
    return SavedGrid{m_grid, m_storedGaugesPerRow, false};
}

void CParamGaugeView::SetScrollSizes(QSize total)
{
    m_total = total;
    UpdateScrollBars();
}

// A page is one viewport. The range is clamped at 0, so content smaller than the viewport does not
// scroll at all.
void CParamGaugeView::UpdateScrollBars()
{
    const QSize client = viewport()->size();
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
    horizontalScrollBar()->setRange(0, std::max(0, m_total.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, m_total.height() - client.height()));
}

void CParamGaugeView::ScrollTo(QPoint position)
{
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

// viewport()->scroll moves the child widgets too, which is why their geometries shift with the
// scroll position and are translated by it elsewhere.
void CParamGaugeView::scrollContentsBy(int dx, int dy)
{
    // The gauges and the frame are the viewport's children: they move with it.
    viewport()->scroll(dx, dy);
}

QRect CParamGaugeView::FrameRectAround(const QRect& gaugeRect) const
{
    // The frame is grown by its offset on every side of the gauge.
    const QPoint outset = m_frame->GetFrameOffset();
    return gaugeRect.adjusted(-outset.x(), -outset.y(), outset.x(), outset.y());
}

// In design mode the widget's own geometry is already in viewport coordinates. In grid mode the
// cell is worked out in content coordinates and shifted by the scroll position. A bad index in
// design mode is logged and gives an empty rectangle.
QRect CParamGaugeView::GetGaugeRect(int index) const
{
    if (m_grid.IsDesignMode()) {
        const QWidget* gauge = GetGaugeWindow(index);
        if (!gauge) {
            g_EventLog.Assert(VLOG_PLACE, "CParamGaugeView::GetGaugeRect");
            return QRect();
        }
        return gauge->geometry();
    }
    return m_grid.GetCellRect(index, GetGaugesPerRow()).translated(-GetScrollPosition());
}

void CParamGaugeView::LayoutGauges()
{
    // Design mode leaves each gauge where it stands and only resizes the scrolled area.
    if (m_grid.IsDesignMode()) {
        SetScrollSizes(GetDesignExtent());
        return;
    }
    const CGaugeGrid::Layout layout = m_grid.Compute(LayoutWidth(), GetGaugeCount());
    // The scroll sizes are set first: the new range may clamp the scroll position, and the cells
    // below are shifted by the position as it stands after that.
    SetScrollSizes(layout.total);
    for (int index = 0; index < GetGaugeCount(); ++index) {
        const QRect rect = m_grid.GetCellRect(index, layout.perRow).translated(-GetScrollPosition());
        m_gauges[static_cast<size_t>(index)]->setGeometry(rect);
        // The frame follows the selected gauge to its new cell.
        if (index == m_selection)
            m_frame->setGeometry(FrameRectAround(rect));
    }
    viewport()->update();
}

void CParamGaugeView::EnsureVisible(int index)
{
    // An index below zero keeps whatever the frame currently surrounds in view.
    const QRect target = index < 0 ? m_frame->geometry() : FrameRectAround(GetGaugeRect(index));
    const QPoint position = CGaugeGrid::ScrollToShow(target, viewport()->size(), GetScrollPosition());
    if (position != GetScrollPosition())
        ScrollTo(position);
}

void CParamGaugeView::SetSelection(int index)
{
    // Reselecting the same index does nothing. An invalid index, -1 included, clears the selection
    // and hides the frame.
    if (index == m_selection)
        return;
    if (!GetGaugeWindow(index)) {
        m_selection = -1;
        m_frame->Conceal();
        NotifyCommandStateChanged();
        return;
    }
    m_selection = index;
    // The gauge is raised first and the frame after it, so the frame ends up drawn above its
    // gauge.
    m_gauges[static_cast<size_t>(index)]->raise();
    m_frame->setGeometry(FrameRectAround(GetGaugeRect(index)));
    m_frame->raise();
    m_frame->show();
    EnsureVisible(index);
    NotifyCommandStateChanged();
}

void CParamGaugeView::SelectParam(const CParamAddressBase* address)
{
    SetSelection(address ? FindGauge(*address) : -1);
}

// Returns the first gauge whose parameter equals the address. Charts have no single parameter and
// never match.
int CParamGaugeView::FindGauge(const CParamAddressBase& address) const
{
    for (int index = 0; index < GetGaugeCount(); ++index) {
        const CParamAddressBase* param = ParamOf(m_gauges[static_cast<size_t>(index)]);
        if (param && param->IsEqual(address))
            return index;
    }
    return -1;
}

int CParamGaugeView::FindGaugeByWindow(const QWidget* gauge) const
{
    const auto found = std::find(m_gauges.begin(), m_gauges.end(), gauge);
    return found == m_gauges.end() ? -1 : static_cast<int>(found - m_gauges.begin());
}

int CParamGaugeView::GetGaugeFromPoint(QPoint point) const
{
    // Design mode hit-tests the child widgets. Grid mode works out the cell under the content
    // point.
    if (m_grid.IsDesignMode()) {
        const QWidget* child = viewport()->childAt(point);
        // The frame covers the selected gauge's edges, so a hit on the frame counts as a hit on
        // the selection.
        if (child == m_frame)
            return m_selection;
        // A click lands on a gauge's own control as often as on the gauge.
        for (; child && child != viewport(); child = child->parentWidget()) {
            const int index = FindGaugeByWindow(child);
            if (index >= 0)
                return index;
        }
        return -1;
    }
    return m_grid.GetCellAt(point + GetScrollPosition(), GetGaugesPerRow(), GetGaugeCount());
}

void CParamGaugeView::UpdateFrameMode()
{
    m_frame->SetDisplayMode(m_grid.IsDesignMode() ? CCursorFrameShape::HandleBand : CCursorFrameShape::SelectionBand);
}

// Gauges.

QWidget* CParamGaugeView::CreateGauge(const CParamAddressBase* address, const QMetaObject* gaugeClass,
                                      std::optional<StylePair> style)
{
    // Without a document nothing is created and null is returned.
    if (!GetDataDocument())
        return nullptr;
    if (!gaugeClass) {
        g_EventLog.Error(VLOG_PLACE, "CParamGaugeView::CreateGauge", "Passed GaugeClass was NULL");
        return nullptr;
    }
    const bool isGauge = gaugeClass->inherits(&CBaseGaugeView::staticMetaObject);
    const bool isChart = gaugeClass->inherits(&CEmbeddedChartView::staticMetaObject);
    // Only gauge and embedded chart classes are instantiated; any other class ends in the error
    // below.
    QWidget* window = isGauge || isChart ? CreateViewObject(*gaugeClass, viewport()) : nullptr;
    if (!window) {
        g_EventLog.Error(VLOG_PLACE, "CParamGaugeView::CreateGauge", "GaugeClass CreateObject failed");
        return nullptr;
    }
    // The counter only grows between ClearParams calls, so names within a panel do not repeat.
    window->setObjectName(QStringLiteral("gauge %1").arg(101 + m_gaugeCounter++));
    // The gauge takes its own copies now: the caller's address may go before the gauge is
    // shown. A chart starts afresh with the parameter alone.
    if (auto* gauge = qobject_cast<CBaseGaugeView*>(window)) {
        if (address)
            gauge->AssignParam(address);
        if (style)
            gauge->SetStyle(style->style, style->fill);
    } else if (address) {
        // A chart gets the parameter as a SetParam message.
        ViewOf(window)->HandleViewMessage(ViewMsg::SetParam{address});
    }
    window->show();
    return window;
}

// Hidden at once but deleted later, after its handlers return, because a gauge may ask for its own
// deletion.
void CParamGaugeView::DiscardGauge(QWidget* gauge)
{
    gauge->hide();
    gauge->deleteLater();
}

// The selection index follows the erase. Example: with selection 3, deleting 1 makes it 2,
// deleting 3 clears it, and deleting 5 leaves it at 3.
void CParamGaugeView::DeleteGauge(int index)
{
    QWidget* gauge = GetGaugeWindow(index);
    if (!gauge)
        return;
    m_gauges.erase(m_gauges.begin() + index);
    DiscardGauge(gauge);
    if (m_selection >= 0) {
        if (index < m_selection) {
            --m_selection;
        } else if (index == m_selection) {
            m_selection = -1;
            m_frame->Conceal();
        }
    }
    LayoutGauges();
    NotifyCommandStateChanged();
}

void CParamGaugeView::DestroyAllGauges()
{
    // The drop target is cleared as well, since its index would no longer refer to anything.
    m_selection = -1;
    m_dropTarget = -1;
    for (QWidget* gauge : m_gauges)
        delete gauge;
    m_gauges.clear();
    m_frame->Conceal();
}

// A gauge gives its one parameter. A chart gives every key of the map it fills, in the map's
// order; the values are ignored.
std::vector<const CParamAddressBase*> CParamGaugeView::CollectGaugeParams(int index) const
{
    std::vector<const CParamAddressBase*> params;
    QWidget* window = GetGaugeWindow(index);
    if (const CParamAddressBase* param = ParamOf(window)) {
        params.push_back(param);
    } else if (const auto* chart = qobject_cast<const CBaseChartView*>(window)) {
        std::map<const CParamAddressBase*, uint8_t> shown;
        chart->CollectParams(shown);
        for (const auto& entry : shown)
            params.push_back(entry.first);
    }
    return params;
}

void CParamGaugeView::SendToGauges(const ViewMessage& message)
{
    // A gauge may ask for its own deletion: the message goes to the gauges there were.
    const std::vector<QWidget*> gauges = m_gauges;
    for (QWidget* gauge : gauges)
        ViewOf(gauge)->HandleViewMessage(message);
}

// Returns the panel to an empty grid: the counters, the pending and stored counts and the frame's
// mode all start over.
void CParamGaugeView::ClearParams()
{
    DestroyAllGauges();
    m_grid.Reset();
    m_gaugeCounter = 0;
    m_pendingGaugesPerRow = 0;
    m_storedGaugesPerRow = 0;
    UpdateFrameMode();
    LayoutGauges();
    SetLayoutModified(false);
    NotifyCommandStateChanged();
}

void CParamGaugeView::OnAddParam(const CParamAddressBase& address, const QMetaObject* gaugeClass)
{
    QWidget* gauge = CreateGauge(&address, gaugeClass ? gaugeClass : DefaultGaugeClass(address), std::nullopt);
    if (!gauge)
        return;
    // The free cell is found among the existing gauges before the new one is appended, so it does
    // not count against itself. Positions are converted to content coordinates and back.
    if (m_grid.IsDesignMode()) {
        std::vector<QRect> taken;
        for (const QWidget* other : m_gauges)
            taken.push_back(other->geometry().translated(GetScrollPosition()));
        const int perRow = GetGaugesPerRow();
        gauge->setGeometry(m_grid.FindFreeCell(taken, perRow).translated(-GetScrollPosition()));
        // The frame is raised so it stays above the newly shown gauge.
        m_frame->raise();
    }
    // Appended last; in grid mode LayoutGauges puts it in the next cell.
    m_gauges.push_back(gauge);
    LayoutGauges();
    SetLayoutModified(false);
    NotifyCommandStateChanged();
}

void CParamGaugeView::OnRemoveParam(const CParamAddressBase& address)
{
    // Walks backwards so that erasing in DeleteGauge never shifts an index not yet visited. Gauges
    // that are kept, charts among them, get RemoveParam so they can drop the parameter themselves.
    for (int index = GetGaugeCount() - 1; index >= 0; --index) {
        QWidget* gauge = m_gauges[static_cast<size_t>(index)];
        const CParamAddressBase* param = ParamOf(gauge);
        if (param && param->IsEqual(address))
            DeleteGauge(index);
        else
            ViewOf(gauge)->HandleViewMessage(ViewMsg::RemoveParam{&address});
    }
    SetLayoutModified(false);
}

// Selects in the tree too. A chart gives a null parameter to the tree.
void CParamGaugeView::OnGaugeActivated(QWidget* gauge)
{
    const int index = FindGaugeByWindow(gauge);
    if (index < 0 || index == m_selection)
        return;
    if (CParamTreeView* tree = GetParamTreeView())
        tree->SelectParam(ParamOf(m_gauges[static_cast<size_t>(index)]));
    SetSelection(index);
}

void CParamGaugeView::OnDeleteGauge(QWidget* gauge)
{
    IViewHost* host = GetDataDocument();
    // Deletion is refused unless the host exists and is stopped.
    if (!host || !host->IsStopped())
        return;
    const int index = FindGaugeByWindow(gauge);
    if (index < 0)
        return;
    // The tab view's references to every parameter the gauge shows are released before the gauge
    // goes.
    if (CParamTabView* tabView = GetParamTabView()) {
        for (const CParamAddressBase* param : CollectGaugeParams(index))
            tabView->ReleaseParam(param);
        if (CParamTreeView* tree = GetParamTreeView())
            tree->viewport()->update();
    }
    DeleteGauge(index);
    SetLayoutModified(false);
}

// The new gauge takes the old one's parameter, style pair, geometry and list slot; the old one is
// discarded afterwards. A null class means the knob.
void CParamGaugeView::OnReplaceGauge(const GaugeReplaceRequest& request)
{
    const int index = FindGaugeByWindow(request.gauge);
    if (index < 0)
        return;
    QWidget* old = m_gauges[static_cast<size_t>(index)];
    const QMetaObject* gaugeClass = request.gaugeClass ? request.gaugeClass : FindGaugeViewClass("CKnobView");
    // Only a gauge's own dialog asks for a replacement, and by another gauge.
    if (!gaugeClass->inherits(&CBaseGaugeView::staticMetaObject))
        return;
    QWidget* gauge = CreateGauge(ParamOf(old), gaugeClass, StylePair{request.style, request.fill});
    if (!gauge)
        return;
    // Copying the geometry keeps a design-mode position; grid mode already had the same cell here,
    // so no layout pass follows.
    gauge->setGeometry(old->geometry());
    m_gauges[static_cast<size_t>(index)] = gauge;
    DiscardGauge(old);
    m_frame->raise();
    SetLayoutModified(false);
}

// Only messages that carry no payload are forwarded. A theme change also repaints the background
// drawn by paintEvent.
void CParamGaugeView::OnForwardToGauges(ViewMessageId wrapped)
{
    if (const std::optional<ViewMessage> message = MessageWithoutPayload(wrapped))
        SendToGauges(*message);
    if (wrapped == WM_GAUGE_THEME_CHANGED)
        viewport()->update();
}

void CParamGaugeView::HandleViewMessage(const ViewMessage& message)
{
    // Message types not listed fall to the last, empty handler and are ignored.
    std::visit(Overloaded{
                   [this](const ViewMsg::AddParam& add) {
                       if (add.address)
                           OnAddParam(*add.address, add.gaugeClass);
                   },
                   [this](const ViewMsg::RemoveParam& remove) {
                       if (remove.address)
                           OnRemoveParam(*remove.address);
                   },
                   [this](const ViewMsg::SelectParam& select) { SelectParam(select.address); },
                   [this, &message](const ViewMsg::ResetParamCursor&) { SendToGauges(message); },
                   [this, &message](const ViewMsg::UnitsChanged&) { SendToGauges(message); },
                   [this, &message](const ViewMsg::LiveDataUpdate&) { SendToGauges(message); },
                   [this, &message](const ViewMsg::LiveDataPaused&) { SendToGauges(message); },
                   [this, &message](const ViewMsg::PlaybackPosition&) { SendToGauges(message); },
                   [this, &message](const ViewMsg::ParamPropsChanged&) {
                       SendToGauges(message);
                       // Here, as with zoom and a move of a gauge, the layout is marked modified
                       // with true; adding and removing pass false.
                       SetLayoutModified(true);
                   },
                   [this](const ViewMsg::ForwardToGauges& forward) { OnForwardToGauges(forward.wrapped); },
                   [this, &message](const ViewMsg::ShowParamValues&) {
                       if (CParamListView* list = GetTabListView())
                           list->HandleViewMessage(message);
                   },
                   [this](const ViewMsg::ClearParams&) { ClearParams(); },
                   [this](const ViewMsg::GaugeActivated& activated) { OnGaugeActivated(activated.gauge); },
                   [this](const ViewMsg::DeleteGauge& doomed) { OnDeleteGauge(doomed.gauge); },
                   [this](const ViewMsg::ReplaceGauge& replace) { OnReplaceGauge(replace.request); },
                   [this](const ViewMsg::AddTabParam& add) {
                       if (CParamTabView* tabView = GetParamTabView())
                           tabView->AddParamRef(add.address);
                   },
                   [this](const ViewMsg::RemoveTabParam& remove) {
                       if (CParamTabView* tabView = GetParamTabView())
                           tabView->ReleaseParam(remove.address);
                   },
                   [this](const ViewMsg::StepCursor& step) {
                       // The direction flag becomes the sign: backward three steps gives -3.
                       StepCursor(step.forward ? step.steps : -step.steps);
                       viewport()->update();
                   },
                   [this](const ViewMsg::CursorEnterMove&) { OnCursorEnterMove(); },
                   [this](const ViewMsg::CursorMoving& moving) { OnCursorMoving(QPoint(moving.x, moving.y)); },
                   [this](const ViewMsg::CursorMoved&) { OnCursorMoved(); },
                   [this](const ViewMsg::CursorSized&) { OnCursorSized(); },
                   [this](const ViewMsg::SetScrollInfo& info) { OnSetScrollInfo(info); },
                   [](const auto&) {},
               },
               message);
}

// Commands and keys.

void CParamGaugeView::MoveSelected(bool right)
{
    // Wraps around. Example: with 4 gauges, selection 3 moving right swaps with 0; selection 0
    // moving left swaps with 3. Only the two entries trade places.
    const int count = GetGaugeCount();
    if (count < 2 || m_selection < 0 || m_selection >= count)
        return;
    const int other = right ? (m_selection + 1) % count : (m_selection + count - 1) % count;
    std::swap(m_gauges[static_cast<size_t>(m_selection)], m_gauges[static_cast<size_t>(other)]);
    m_selection = other;
    LayoutGauges();
    EnsureVisible(m_selection);
    SetLayoutModified(true);
}

bool CParamGaugeView::OnCommand(int command)
{
    switch (command) {
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT:
        // In design mode zoom is swallowed: it is reported as handled but does nothing.
        if (m_grid.IsDesignMode())
            return true;
        SetZoomLevel(GetZoomLevel() + (command == ID_ZOOM_IN ? 1 : -1));
        SetLayoutModified(true);
        LayoutGauges();
        return true;
    case ID_MOVE_GAUGE_LEFT:
    case ID_MOVE_GAUGE_RIGHT:
        if (!m_grid.IsDesignMode())
            MoveSelected(command == ID_MOVE_GAUGE_RIGHT);
        return true;
    case ID_DESIGN_MODE:
        // A toggle; the frame's mode and the layout follow the new state.
        m_grid.SetDesignMode(!m_grid.IsDesignMode());
        UpdateFrameMode();
        LayoutGauges();
        return true;
    default: return false;
    }
}

bool CParamGaugeView::QueryCommand(int command, CCommandState& state) const
{
    // Reset first, so any field a case does not set comes out at its default.
    state = CCommandState();
    switch (command) {
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT: state.enabled = !m_grid.IsDesignMode(); return true;
    case ID_MOVE_GAUGE_LEFT:
    case ID_MOVE_GAUGE_RIGHT:
        state.enabled = !m_grid.IsDesignMode() && m_selection >= 0 && GetGaugeCount() >= 2;
        return true;
    case ID_DESIGN_MODE:
        state.checkable = true;
        state.checked = m_grid.IsDesignMode();
        return true;
    default: return false;
    }
}

// Steps at most once per kStepInterval across all panels. The unsigned subtraction survives the
// tick count wrapping: a last step at 0xFFFFFFF0 and now at 0x10 give 0x20. The stamp is taken
// even when no step could move, so that call also starts a new interval.
void CParamGaugeView::StepCursor(int steps)
{
    StepClock& clock = SharedStepClock();
    const uint32_t now = clock.tickCount();
    if (clock.stepTaken && now - clock.lastStep < kStepInterval)
        return;
    IViewHost* host = GetDataDocument();
    const CParamListView* list = GetTabListView();
    if (host && list && steps != 0) {
        int32_t time = host->GetPlaybackPosition();
        // Each pass starts from the time the previous pass returned, one pass per step.
        for (int step = 0; step < std::abs(steps); ++step)
            time = list->FindNearestSampleTime(time, steps<0, steps> 0, nullptr, nullptr);
        host->SetPlaybackPosition(time, true);
    }
    clock.lastStep = now;
    clock.stepTaken = true;
}

void CParamGaugeView::StepTo(int32_t ms)
{
    IViewHost* host = GetDataDocument();
    const CParamListView* list = GetTabListView();
    if (!host || !list)
        return;
    // Both direction flags are false, unlike the stepping calls.
    host->SetPlaybackPosition(list->FindNearestSampleTime(ms, false, false, nullptr, nullptr), true);
}

bool CParamGaugeView::HandlePanelKey(int code, bool shift)
{
    // Shift multiplies a step by four. Any other code returns false, so keyPressEvent offers it to
    // the host instead.
    switch (code) {
    case 33: // Page Up
    case 37: // Left
    case 45:
    case 95:
    case 189: // the minus key
        StepCursor(shift ? -4 : -1);
        return true;
    case 34: // Page Down
    case 39: // Right
    case 43:
    case 61:
    case 187: // the plus key
        StepCursor(shift ? 4 : 1);
        return true;
    case 35: // End: the last sample
        StepTo(std::numeric_limits<int32_t>::max());
        return true;
    case 36: // Home: the first sample
        StepTo(0);
        return true;
    default: return false;
    }
}

void CParamGaugeView::keyPressEvent(QKeyEvent* event)
{
    IViewHost* host = GetDataDocument();
    if (!host) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Panel keys come first, and only an unhandled key reaches the host's playback keys and then
    // the base class.
    const int code = VirtualKeyCode(*event);
    const bool shift = IsShiftDown(*event);
    if (HandlePanelKey(code, shift) || host->OnPlaybackKey(code, shift))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void CParamGaugeView::mousePressEvent(QMouseEvent* event)
{
    // A press that reaches the panel clears both the tree's selection and the panel's, and takes
    // focus so that later keys arrive here. The event is accepted for every button.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        if (CParamTreeView* tree = GetParamTreeView())
            tree->clearSelection();
        SetSelection(-1);
        setFocus(Qt::MouseFocusReason);
    }
    event->accept();
}

void CParamGaugeView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // The pending count is applied now and dropped only in a queued call, so resizes made while
    // the window is still being shown apply it again.
    if (m_pendingGaugesPerRow > 0) {
        ApplyPendingGaugesPerRow();
        // A window shown for the first time lays its panes out after this: the count follows
        // the widths they are given then, until the events of the showing have run.
        QMetaObject::invokeMethod(
            this, [this] { m_pendingGaugesPerRow = 0; }, Qt::QueuedConnection);
    }
}

void CParamGaugeView::ApplyPendingGaugesPerRow()
{
    SetGaugesPerRow(m_pendingGaugesPerRow);
    LayoutGauges();
}

void CParamGaugeView::paintEvent(QPaintEvent* event)
{
    // Only the background is painted; the gauges are child widgets and draw themselves.
    QPainter painter(viewport());
    painter.fillRect(event->rect(), CGaugeFace::ToColor(ContrastColor(GetThemeBackground())));
}

void CParamGaugeView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // While the pending count still stands, it wins over the new width.
    if (m_pendingGaugesPerRow > 0 && isVisible()) {
        ApplyPendingGaugesPerRow();
        return;
    }
    if (!m_grid.IsDesignMode()) {
        const QSize step = m_grid.GetCellStep();
        // The count the current content width implies. Example: margin 8, step 100 and a total
        // width of 308 give (308-8)/100=3; if the new width gives 4 per row, the gauges are laid
        // out again.
        const int implied = std::max(1, (m_total.width() - m_grid.GetMargin().width()) / step.width());
        if (GetGaugesPerRow() != implied) {
            LayoutGauges();
            return;
        }
    }
    // Otherwise only the scroll ranges and page steps follow the new viewport size.
    UpdateScrollBars();
}

CCursorFrameShape::Panel CParamGaugeView::GetFramePanel() const
{
    // Gives the frame the viewport size, which scroll bars are visible, and the content size, page
    // and position in each direction.
    CCursorFrameShape::Panel panel;
    panel.client = viewport()->size();
    panel.horizontalBar = horizontalScrollBar()->isVisible();
    panel.verticalBar = verticalScrollBar()->isVisible();
    const QPoint position = GetScrollPosition();
    panel.horizontal = ScrollInfo{0, 0, m_total.width(), panel.client.width(), position.x()};
    panel.vertical = ScrollInfo{0, 0, m_total.height(), panel.client.height(), position.y()};
    return panel;
}

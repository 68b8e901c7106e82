// The gauge panel's layout element and the drags of its selection frame.
#include "views/gauges/ParamGaugeView.h"

#include "util/EventLog.h"
#include "views/ViewClasses.h"
#include "views/gauges/BaseGaugeView.h"
#include "views/gauges/CursorWnd.h"
#include "views/tabs/ParamTabView.h"
#include "views/tree/ParamTreeView.h"
#include "xml/XmlAttributes.h"

#include <QCoreApplication>
#include <QScrollBar>

#include <tinyxml.h>

// A panel out of view is saved as it will show when its tab is chosen, so that a save before
// and after that gives the same layout; in a window never shown, as it was opened.
TiXmlElement* CParamGaugeView::WriteAsXml()
{
    // Everything written below comes from this saved grid rather than from m_grid, so the zoom,
    // the gauge size and the count per row match the grid the panel will show (or was opened
    // with), not one it only has while out of view.
    const SavedGrid saved = GetSavedGrid();
    auto* element = new TiXmlElement("param_view");
    element->SetAttribute("design_mode", saved.grid.IsDesignMode() ? 1 : 0);
    // The stored zoom and gauge units are written, not the ones drawn, so a layout that is read
    // and then saved keeps the values it held.
    element->SetAttribute("zoom_level", saved.grid.GetStoredZoomLevel());
    element->SetAttribute("gauge_size_x", saved.grid.GetStoredGaugeUnits().width());
    element->SetAttribute("gauge_size_y", saved.grid.GetStoredGaugeUnits().height());
    element->SetAttribute("gauges_per_row", saved.perRow);
    // Embedded charts are not kept: only gauges.
    for (int index = 0; index < GetGaugeCount(); ++index) {
        // An embedded chart casts to none and is skipped, but the loop index still counts it, so
        // the cell a gauge is saved in is its place among all the panel's windows.
        auto* gauge = qobject_cast<CBaseGaugeView*>(m_gauges[static_cast<size_t>(index)]);
        if (!gauge)
            continue;
        auto* gaugeElement = new TiXmlElement("gauge");
        gaugeElement->SetAttribute("class", gauge->metaObject()->className());
        // A gauge's geometry is in client coordinates; adding the scroll position gives panel
        // coordinates, so a gauge at client top 20 with the panel scrolled down 100 is stored with
        // top 120.
        const QRect rect = saved.cells ? saved.grid.GetCellRect(index, saved.perRow)
                                       : gauge->geometry().translated(GetScrollPosition());
        gaugeElement->SetAttribute("left", rect.left());
        // Right and bottom are written as left plus width and top plus height, one past the last
        // pixel, not as QRect::right() and bottom().
        gaugeElement->SetAttribute("right", rect.left() + rect.width());
        gaugeElement->SetAttribute("top", rect.top());
        gaugeElement->SetAttribute("bottom", rect.top() + rect.height());
        gaugeElement->LinkEndChild(gauge->WriteAsXml());
        element->LinkEndChild(gaugeElement);
    }
    return element;
}

// Only a missing element or one that is not "param_view" gives false; a layout whose gauges all
// fail, or one that throws, still reads as true.
bool CParamGaugeView::ReadFromXml(const TiXmlElement* element)
{
    if (!element || element->ValueStr() != "param_view")
        return false;
    try {
        // Design mode is set before the gauges are read, since it decides below whether each gauge
        // takes the rectangle stored for it.
        m_grid.SetDesignMode(GetAttributeBool(element, "design_mode"));
        // The zoom and the gauge size are kept as stored (0 when absent), to be saved so, and
        // drawn within what the zoom levels give.
        m_grid.RestoreZoom(GetAttributeInt(element, "zoom_level"), GetAttributeInt(element, "gauge_size_x"),
                           GetAttributeInt(element, "gauge_size_y"));
        const int perRow = GetAttributeInt(element, "gauges_per_row");
        m_storedGaugesPerRow = perRow;

        // Without a parameter tree no gauge can pass the check below, so none is made.
        const CParamTreeView* tree = GetParamTreeView();
        int leftOut = 0;
        for (const TiXmlElement* child = element->FirstChildElement("gauge"); child;
             child = child->NextSiblingElement()) {
            const QMetaObject* gaugeClass = FindGaugeViewClass(GetAttributeString(child, "class"));
            const TiXmlElement* gaugeView = child->FirstChildElement("gauge_view");
            // No gauge is made for a parameter the tree does not hold: it would only go again.
            if (!gaugeClass || !gaugeView || !tree || !tree->FindLayoutParamItem(gaugeView->FirstChildElement("param")))
                continue;
            // The limit is checked only for gauges that would otherwise be made, so the count left
            // out holds only those.
            if (GetGaugeCount() >= kMaxGauges) {
                ++leftOut;
                continue;
            }
            // No address and no style are given: the gauge's own ReadFromXml supplies them from
            // its "gauge_view" element.
            QWidget* window = CreateGauge(nullptr, gaugeClass, std::nullopt);
            if (!window)
                continue;
            auto* gauge = qobject_cast<CBaseGaugeView*>(window);
            if (!gauge || !gauge->ReadFromXml(gaugeView)) {
                DiscardGauge(window);
                continue;
            }
            // Only a gauge that read its layout is added, so the limit above counts gauges
            // actually in the panel.
            m_gauges.push_back(gauge);
            if (m_grid.IsDesignMode()) {
                const QRect rect =
                    CGaugeGrid::CheckStoredRect(GetAttributeInt(child, "left"), GetAttributeInt(child, "top"),
                                                GetAttributeInt(child, "right"), GetAttributeInt(child, "bottom"));
                // The stored rectangle is in panel coordinates; taking away the scroll position
                // puts it in client coordinates, the reverse of what WriteAsXml does.
                gauge->setGeometry(rect.translated(-GetScrollPosition()));
            }
        }
        if (leftOut > 0)
            g_EventLog.Error(VLOG_PLACE, "CParamGaugeView::ReadFromXml",
                             "A gauge tab holds " + std::to_string(kMaxGauges) + " gauges: " + std::to_string(leftOut) +
                                 " more of its layout were left out.");
        if (perRow > 0 && !m_grid.IsDesignMode()) {
            // A panel not shown yet has no width of its own: the count waits for it, and the
            // zoom and size stay as stored. A shown one of a tab just made gets its width with
            // the layouts still to be done.
            if (isVisible()) {
                // Posted layout requests are handled first so the panel has its width before
                // SetGaugesPerRow works out a zoom from it.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                SetGaugesPerRow(perRow);
            } else {
                // The count is kept for ApplyPendingGaugesPerRow, and the zoom and size stay as
                // read until then.
                m_pendingGaugesPerRow = perRow;
            }
        }
        UpdateFrameMode();
        LayoutGauges();
        if (CParamTabView* tabView = GetParamTabView()) {
            // Each gauge adds one reference per parameter it shows, so a parameter shown in two
            // gauges is referenced twice in the tab.
            for (int index = 0; index < GetGaugeCount(); ++index) {
                for (const CParamAddressBase* param : CollectGaugeParams(index))
                    tabView->AddParamRef(param);
            }
        }
        NotifyCommandStateChanged();
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CParamGaugeView::ReadFromXml");
    }
    return true;
}

bool CParamGaugeView::CheckGridDrag(const char* method) const
{
    // A grid drag needs grid mode and a selected gauge; anything else is logged as an assertion
    // and the drag step is ignored.
    if (m_grid.IsDesignMode() || m_selection < 0) {
        g_EventLog.Assert(VLOG_PLACE, method);
        return false;
    }
    return true;
}

void CParamGaugeView::OnCursorEnterMove()
{
    if (!CheckGridDrag("CParamGaugeView::OnCursorEnterMove"))
        return;
    // Clearing the drop target makes the first OnCursorMoving place the frame even over the cell
    // the drag started on.
    m_dropTarget = -1;
    m_frame->SetDisplayMode(CCursorFrameShape::InsertionLine);
}

void CParamGaugeView::OnCursorMoving(QPoint point)
{
    if (!CheckGridDrag("CParamGaugeView::OnCursorMoving"))
        return;
    const int cell = GetGaugeFromPoint(point);
    if (cell < 0) {
        m_dropTarget = -1;
        // Outside every cell the frame is hidden and the target cleared, so a release there ends
        // with no selection.
        m_frame->Conceal();
        return;
    }
    // Staying over the same cell changes nothing, so the frame is moved and scrolled into view
    // once per cell.
    if (cell == m_dropTarget)
        return;
    m_dropTarget = cell;
    m_frame->move(FrameRectAround(GetGaugeRect(cell)).topLeft());
    m_frame->show();
    EnsureVisible(cell);
}

void CParamGaugeView::OnCursorMoved()
{
    if (!CheckGridDrag("CParamGaugeView::OnCursorMoved"))
        return;
    // The target is taken and cleared before the selection or the layout change, which both go on
    // with no drop target.
    const int target = m_dropTarget;
    m_dropTarget = -1;
    m_frame->SetDisplayMode(CCursorFrameShape::SelectionBand);
    if (target < 0) {
        SetSelection(-1);
        return;
    }
    if (target != m_selection) {
        QWidget* gauge = m_gauges[static_cast<size_t>(m_selection)];
        m_gauges.erase(m_gauges.begin() + m_selection);
        // Erasing the selected gauge shifts every later index down by one: with gauges A B C D E
        // F, B selected and E the target, erasing gives A C D E F and inserting at 3 gives A C D B
        // E F, so the moved gauge lands just before the gauge of the target cell, in either
        // direction.
        const int to = target > m_selection ? target - 1 : target;
        m_gauges.insert(m_gauges.begin() + to, gauge);
        m_selection = to;
    }
    LayoutGauges();
}

void CParamGaugeView::OnCursorSized()
{
    // GetGaugeWindow gives none for a selection of -1, so a resize with nothing selected is
    // ignored.
    QWidget* gauge = GetGaugeWindow(m_selection);
    if (!m_grid.IsDesignMode() || !gauge)
        return;
    // The gauge is the frame shrunk by the frame offset on each side: a frame at (0,0) of 108 by
    // 108 with an offset of (4,4) gives a gauge at (4,4) of 100 by 100.
    const QPoint outset = m_frame->GetFrameOffset();
    gauge->setGeometry(m_frame->geometry().adjusted(outset.x(), outset.y(), -outset.x(), -outset.y()));
}

void CParamGaugeView::OnSetScrollInfo(const ViewMsg::SetScrollInfo& info)
{
    if (!m_grid.IsDesignMode()) {
        g_EventLog.Assert(VLOG_PLACE, "CParamGaugeView::OnSetScrollInfo");
        return;
    }
    // A field the mask leaves out keeps the panel's present extent or position.
    QSize total = m_total;
    QPoint position = GetScrollPosition();
    if (info.horizontal) {
        if (info.horizontal->mask & ScrollInfo::Range)
            total.setWidth(std::min(info.horizontal->maximum, CGaugeGrid::kMaxPanelExtent));
        if (info.horizontal->mask & ScrollInfo::Position)
            position.setX(info.horizontal->position);
    }
    if (info.vertical) {
        if (info.vertical->mask & ScrollInfo::Range)
            total.setHeight(std::min(info.vertical->maximum, CGaugeGrid::kMaxPanelExtent));
        if (info.vertical->mask & ScrollInfo::Position)
            position.setY(info.vertical->position);
    }
    // Only what changed is applied, so a message repeating the present state neither resizes nor
    // scrolls the panel.
    if (total != m_total)
        SetScrollSizes(total);
    if (position != GetScrollPosition())
        ScrollTo(position);
}

/*
 * Builds a dashboard tab as a vertical splitter, with the parameter list above and the tools view
 * below, and keeps a use count per parameter in m_useCounts. AddParamRef, ReleaseParam and
 * RemoveParam change those counts only while the document is not recording. Only the first and the
 * last use reach the list view, while plots and gauges go to the parameter view through AddGauge
 * and RemoveParam. Each change of the tab's parameters is reported up to the enclosing
 * CParamsView.
 */
#include "views/tabs/ParamTabView.h"

#include "data/ParamAddressBase.h"
#include "util/EventLog.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamSplitterWnd.h"
#include "views/tabs/ParamToolsView.h"
#include "views/tabs/ParamsView.h"
#include "xml/XmlAttributes.h"

#include <QMetaObject>
#include <QResizeEvent>
#include <QStyle>

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

namespace {

// About the height of a menu bar: a list row no higher than this counts as hidden.
int MenuBarHeight(const QWidget& widget)
{
    // Example: a 16 px font line, a 2 px vertical margin and a 1 px panel width give 16 + 2·2 +
    // 2·1 = 22.
    const QStyle* style = widget.style();
    return widget.fontMetrics().height() + 2 * style->pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, &widget) +
           2 * style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, &widget);
}

} // namespace

// The splitter gets this tab as its owner, so moving or double-clicking its bar marks the tab's
// layout as modified.
CParamTabView::CParamTabView(QWidget* parent)
    : QWidget(parent)
    , CParamViewBase(this)
    , m_splitter(new CParamSplitterWnd(*this, this))
{
}

bool CParamTabView::IsParamViewClass(const QMetaObject& viewClass) const
{
    return m_paramViewClass && std::strcmp(m_paramViewClass->className(), viewClass.className()) == 0;
}

bool CParamTabView::Create()
{
    // Outside a container with a document the tab stays empty.
    const CParamsView* container = GetParamsView();
    // An empty tab still counts as success, so the caller keeps it rather than deleting it.
    if (!container || !container->GetHost())
        return true;
    m_splitter->addWidget(new CParamListView(m_splitter));
    auto* toolsView = new CParamToolsView(m_splitter);
    m_splitter->addWidget(toolsView);
    m_splitter->setStretchFactor(CParamSplitterWnd::ListRow, 0);
    m_splitter->setStretchFactor(CParamSplitterWnd::ToolsRow, 1);
    // Both rows are already in the splitter when this fails; the false return leaves the tab for
    // the caller to discard.
    if (!toolsView->Create(m_paramViewClass)) {
        g_EventLog.Error(VLOG_PLACE, "CParamTabView::OnCreate", "CParamToolsView::Create failed");
        return false;
    }
    return true;
}

CParamToolsView* CParamTabView::GetParamToolsView() const
{
    auto* view = qobject_cast<CParamToolsView*>(m_splitter->widget(CParamSplitterWnd::ToolsRow));
    if (!view)
        g_EventLog.Error(VLOG_PLACE, "CParamTabView::GetParamToolsView", "CParamTabView::GetParamToolsView() failed");
    return view;
}

CParamListView* CParamTabView::GetParamListView() const
{
    auto* view = qobject_cast<CParamListView*>(m_splitter->widget(CParamSplitterWnd::ListRow));
    if (!view)
        g_EventLog.Error(VLOG_PLACE, "CParamTabView::GetParamListView", "CParamTabView::GetParamListView() failed");
    return view;
}

QWidget* CParamTabView::GetParamView() const
{
    CParamToolsView* toolsView = GetParamToolsView();
    return toolsView ? toolsView->GetParamView() : nullptr;
}

std::optional<QSize> CParamTabView::GetSizeWhenShown() const
{
    const CParamsView* container = FindContainer();
    return container ? container->GetPageSize() : std::nullopt;
}

QSize CParamTabView::GetParamViewSizeAt(QSize page) const
{
    // Example, with the list at its default third and both rows fitting: a 600 px page with a 5 px
    // bar leaves 595 px; the list takes 200 and the tools row 395, from which the tools view then
    // takes its toolbar.
    const QSize toolsRow(page.width(), m_splitter->LowerHeightAt(page.height()));
    const CParamToolsView* toolsView = GetParamToolsView();
    return toolsView ? toolsView->GetParamViewSizeAt(toolsRow) : toolsRow;
}

void CParamTabView::SendToParamView(const ViewMessage& message)
{
    if (auto* view = dynamic_cast<CParamViewBase*>(GetParamView()))
        view->HandleViewMessage(message);
}

void CParamTabView::SendToListView(const ViewMessage& message)
{
    if (CParamListView* view = GetParamListView())
        view->HandleViewMessage(message);
}

void CParamTabView::SendToViews(const ViewMessage& message)
{
    SendToParamView(message);
    SendToListView(message);
}

IViewHost* CParamTabView::GetDocumentForChange() const
{
    IViewHost* host = GetDataDocument();
    if (!host || host->CheckRecordingLock(true))
        return nullptr;
    return host;
}

bool CParamTabView::AddGauge(const CParamAddressBase* address, const QMetaObject* gaugeClass)
{
    // A null address is only logged here; AddParamRef then refuses it and the call returns false.
    if (!address)
        g_EventLog.Assert(VLOG_PLACE, "CParamTabView::AddGauge");
    if (!AddParamRef(address)) {
        g_EventLog.Error(VLOG_PLACE, "CParamTabView::AddGauge", "Failure adding param to CParamTabView");
        return false;
    }
    SendToParamView(ViewMsg::AddParam{address, gaugeClass});
    return true;
}

bool CParamTabView::AddParamRef(const CParamAddressBase* address)
{
    IViewHost* host = GetDocumentForChange();
    if (!host || !address)
        return false;
    const CParamAddressKey key(address);
    const auto found = m_useCounts.find(key);
    const int32_t count = found == m_useCounts.end() ? 0 : found->second;

    // A parameter new to the whole dashboard may widen the stretch that playback runs over.
    CParamsView* container = host->IsStopped() ? nullptr : GetParamsView();
    const bool newToDashboard = container && !container->IsParamInAnyTab(*address);

    m_useCounts[key] = count + 1;
    if (newToDashboard)
        host->UpdatePlaybackRange();
    // Only the first use adds the list row; later uses only count.
    if (count == 0) {
        SendToListView(ViewMsg::AddTabParam{address});
        ReportTabParamsChanged();
    }
    return true;
}

bool CParamTabView::ReleaseParam(const CParamAddressBase* address)
{
    if (!GetDocumentForChange() || !address)
        return false;
    const auto found = m_useCounts.find(CParamAddressKey(address));
    // An unknown parameter, or one already at zero, is refused rather than taken below zero.
    if (found == m_useCounts.end() || found->second == 0)
        return false;
    if (--found->second == 0) {
        m_useCounts.erase(found);
        SendToListView(ViewMsg::RemoveParam{address});
        ReportTabParamsChanged();
    }
    return true;
}

bool CParamTabView::RemoveParam(const CParamAddressBase* address)
{
    if (!GetDocumentForChange() || !address)
        return false;
    // Nothing erased means the tab did not hold the parameter. Otherwise both views drop every
    // plot and gauge of it, not only the list row.
    if (m_useCounts.erase(CParamAddressKey(address)) == 0)
        return false;
    SendToViews(ViewMsg::RemoveParam{address});
    ReportTabParamsChanged();
    return true;
}

void CParamTabView::ToggleParam(const CParamAddressBase* address, bool keepWhenHeld, bool noAddWhenMissing)
{
    // Example: a held parameter with keepWhenHeld false is removed, and a missing one with
    // noAddWhenMissing false gets a gauge of the default kind.
    if (ContainsParam(address)) {
        if (!keepWhenHeld)
            RemoveParam(address);
    } else if (!noAddWhenMissing) {
        AddGauge(address);
    }
}

void CParamTabView::SelectParam(const CParamAddressBase* address)
{
    if (ContainsParam(address))
        SendToViews(ViewMsg::SelectParam{address});
}

void CParamTabView::NotifyParamChanged(const CParamAddressBase* address)
{
    if (ContainsParam(address))
        SendToViews(ViewMsg::ParamPropsChanged{address});
}

bool CParamTabView::ContainsParam(const CParamAddressBase* address) const
{
    int32_t count = 0;
    return GetParamRefCount(address, count) && count > 0;
}

bool CParamTabView::GetParamRefCount(const CParamAddressBase* address, int32_t& count) const
{
    if (!address)
        return false;
    const auto found = m_useCounts.find(CParamAddressKey(address));
    if (found == m_useCounts.end())
        return false;
    count = found->second;
    return true;
}

void CParamTabView::ClearParams()
{
    // The views are told first, then the counts go, and the list is also cleared directly.
    SendToViews(ViewMsg::ClearParams{});
    m_useCounts.clear();
    if (CParamListView* listView = GetParamListView())
        listView->ClearParams();
    ReportTabParamsChanged();
}

void CParamTabView::ReportTabParamsChanged() const
{
    for (QWidget* window = parentWidget(); window; window = window->parentWidget()) {
        if (auto* container = qobject_cast<CParamsView*>(window)) {
            container->NotifyTabParamsChanged();
            return;
        }
    }
}

TiXmlElement* CParamTabView::WriteAsXml()
{
    auto* element = new TiXmlElement("param_tab_view");
    element->SetAttribute("splitter_height", GetSavedSplitterHeight());
    if (auto* paramView = dynamic_cast<CParamViewBase*>(GetParamView())) {
        if (TiXmlElement* own = paramView->WriteAsXml())
            element->LinkEndChild(own);
    }
    return element;
}

// A tab out of view is saved with the list as high as it will be once chosen, so that a save
// before and after that writes the same.
int CParamTabView::GetSavedSplitterHeight() const
{
    // Example: a hidden tab on a 600 px page whose list wants its default third saves 200, the
    // height it shows once chosen.
    const std::optional<QSize> size = isVisible() ? std::nullopt : GetSizeWhenShown();
    return size ? m_splitter->UpperHeightAt(size->height()) : m_splitter->GetUpperHeight();
}

bool CParamTabView::ReadFromXml(const TiXmlElement* element)
{
    if (!element || element->ValueStr() != "param_tab_view")
        return false;
    try {
        // A height from the file is never negative and no higher than the tab, as high as it
        // is once chosen. In a window never shown the height is kept as read: the splitter keeps
        // the list within the tab when it gets its size.
        int height = std::max(0, GetAttributeInt(element, "splitter_height"));
        if (const std::optional<QSize> size = GetSizeWhenShown())
            height = std::min(height, size->height());
        m_splitter->SetUpperHeight(height);

        const TiXmlElement* viewElement = element->FirstChildElement("param_view");
        auto* paramView = dynamic_cast<CParamViewBase*>(GetParamView());
        // The height is applied either way. True needs a "param_view" element that the parameter
        // view accepts, and only then is the list told that the parameters were restored.
        if (viewElement && paramView && paramView->ReadFromXml(viewElement)) {
            SendToListView(ViewMsg::TabParamsRestored{});
            return true;
        }
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CParamTabView::ReadFromXml");
    }
    return false;
}

void CParamTabView::ToggleSplitter()
{
    // A list above the menu-bar height collapses to 0; a list at or under it comes back at a
    // third.
    if (m_splitter->GetUpperHeight() > MenuBarHeight(*this))
        m_splitter->SetUpperHeight(0);
    else
        m_splitter->ResetProportions();
    SetLayoutModified(true);
}

void CParamTabView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The splitter is sized by hand rather than by a layout, so it fills the whole tab.
    m_splitter->setGeometry(rect());
}

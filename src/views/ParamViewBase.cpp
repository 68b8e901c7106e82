#include "views/ParamViewBase.h"

#include "data/LogData.h"
#include "data/ParamAddressBase.h"
#include "data/PidRecord.h"
#include "util/EventLog.h"
#include "views/PlaybackKeys.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamToolsView.h"
#include "views/tabs/ParamsView.h"

#include <QWidget>

namespace {

// The first view of the class within the container, in the order the views were made.
template <class View>
View* FindContainerView(const CParamsView* container)
{
    return container ? container->findChild<View*>() : nullptr;
}

} // namespace

CParamsView* CParamViewBase::FindContainer() const
{
    for (QWidget* window = m_owningView; window; window = window->parentWidget()) {
        if (auto* container = dynamic_cast<CParamsView*>(window))
            return container;
    }
    return nullptr;
}

IViewHost* CParamViewBase::GetDataDocument() const
{
    if (!m_owningView)
        g_EventLog.Assert(VLOG_PLACE, "CParamViewBase::GetDataDocument");
    const CParamViewBase* container = FindContainer();
    IViewHost* host = container ? container->m_host : nullptr;
    if (!host)
        g_EventLog.Warning(VLOG_PLACE, "CParamViewBase::GetDataDocument",
                           "CParamViewBase::GetDataDocument() returning NULL");
    return host;
}

CParamsView* CParamViewBase::GetParamsView() const
{
    CParamsView* view = FindContainer();
    if (!view)
        g_EventLog.Warning(VLOG_PLACE, "CParamViewBase::GetParamsView", "Could not find ParamsView.");
    return view;
}

void CParamViewBase::NotifyCommandStateChanged() const
{
    QWidget* parent = m_owningView ? m_owningView->parentWidget() : nullptr;
    if (auto* tools = qobject_cast<CParamToolsView*>(parent))
        tools->UpdateToolBar();
}

CParamTabView* CParamViewBase::GetParamTabView() const
{
    for (QWidget* window = m_owningView; window; window = window->parentWidget()) {
        if (auto* tabView = dynamic_cast<CParamTabView*>(window))
            return tabView;
    }
    g_EventLog.Warning(VLOG_PLACE, "CParamViewBase::GetParamTabView", "Could not find ParamTabView parent view.");
    return nullptr;
}

CParamListView* CParamViewBase::GetParamListView() const
{
    auto* view = FindContainerView<CParamListView>(FindContainer());
    if (!view)
        g_EventLog.Error(VLOG_PLACE, "CParamViewBase::GetParamListView", "Could not find ParamListView.");
    return view;
}

CParamToolsView* CParamViewBase::GetParamToolsView() const
{
    auto* view = FindContainerView<CParamToolsView>(FindContainer());
    if (!view)
        g_EventLog.Error(VLOG_PLACE, "CParamViewBase::GetParamToolsView", "Could not find ParamToolsView.");
    return view;
}

CParamTreeView* CParamViewBase::GetParamTreeView() const
{
    const CParamsView* container = FindContainer();
    return container ? container->GetParamTreeView() : nullptr;
}

CParamDescriptor* CParamViewBase::GetParamDescriptor(const CParamAddressBase& address) const
{
    IViewHost* host = GetDataDocument();
    return host ? host->GetLogData().FindParam(address) : nullptr;
}

CParamDescriptor* CParamViewBase::GetParamDescriptor(const CParamAddressKey& key) const
{
    IViewHost* host = GetDataDocument();
    return host ? host->GetLogData().FindParamByKey(key) : nullptr;
}

bool CParamViewBase::OfferToPlaybackKeys(const QKeyEvent& event) const
{
    IViewHost* host = GetDataDocument();
    return host && host->OnPlaybackKey(VirtualKeyCode(event), IsShiftDown(event));
}

void CParamViewBase::SetLayoutModified(bool layoutOnly) const
{
    if (IViewHost* host = GetDataDocument())
        host->SetLayoutModified(true, layoutOnly);
}

std::string CParamViewBase::GetParamLabel(const CParamAddressBase& address, bool extended, bool* noRecord)
{
    const std::string name = address.GetName();
    if (!name.empty())
        return name;
    if (const CPidRecord* record = address.GetPidRecord()) {
        if (noRecord)
            *noRecord = false;
        return record->GetDisplayName(!extended);
    }
    if (noRecord)
        *noRecord = true;
    return std::string();
}

std::string CParamViewBase::GetParamLabelWithUnits(const CParamAddressBase& address, bool extended, bool* noRecord)
{
    std::string label = GetParamLabel(address, extended, noRecord);
    if (CPidRecord* record = address.GetPidRecord()) {
        const std::string units = record->GetDisplayUnits();
        if (!units.empty())
            label += " (" + units + ")";
    }
    return label;
}

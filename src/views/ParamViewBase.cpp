#include "views/ParamViewBase.h"

#include "VelmoraDoc.h"
#include "data/ParamAddressBase.h"
#include "data/PidRecord.h"
#include "util/EventLog.h"
#include "views/ParamListView.h"
#include "views/ParamTabView.h"
#include "views/ParamToolsView.h"
#include "views/ParamsView.h"
#include "views/PlaybackKeys.h"

#include <QWidget>

namespace {

// The first view of the class among the document's views, in the order they were made.
template <class View>
View* FindDocumentView(const CVelmoraDoc* document)
{
    CParamsView* container = document ? document->GetParamsView() : nullptr;
    return container ? container->findChild<View*>() : nullptr;
}

} // namespace

CVelmoraDoc* CParamViewBase::GetDataDocument() const
{
    if (!m_owningView)
        g_EventLog.Assert(VLOG_PLACE, "CParamViewBase::GetDataDocument");
    CVelmoraDoc* document = CVelmoraDoc::GetCurrentDocument();
    if (!document)
        g_EventLog.Warning(VLOG_PLACE, "CParamViewBase::GetDataDocument", "CParamViewBase::GetDataDocument() returning NULL");
    return document;
}

CParamsView* CParamViewBase::GetParamsView() const
{
    CVelmoraDoc* document = GetDataDocument();
    CParamsView* view = document ? document->GetParamsView() : nullptr;
    if (!view)
        g_EventLog.Warning(VLOG_PLACE, "CParamViewBase::GetParamsView", "Could not find ParamsView.");
    return view;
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
    auto* view = FindDocumentView<CParamListView>(GetDataDocument());
    if (!view)
        g_EventLog.Error(VLOG_PLACE, "CParamViewBase::GetParamListView", "Could not find ParamListView.");
    return view;
}

CParamToolsView* CParamViewBase::GetParamToolsView() const
{
    auto* view = FindDocumentView<CParamToolsView>(GetDataDocument());
    if (!view)
        g_EventLog.Error(VLOG_PLACE, "CParamViewBase::GetParamToolsView", "Could not find ParamToolsView.");
    return view;
}

CParamDescriptor* CParamViewBase::GetParamDescriptor(const CParamAddressBase& address) const
{
    CVelmoraDoc* document = GetDataDocument();
    return document ? document->GetLogData().FindParam(address) : nullptr;
}

CParamDescriptor* CParamViewBase::GetParamDescriptor(const CParamAddressKey& key) const
{
    CVelmoraDoc* document = GetDataDocument();
    return document ? document->GetLogData().FindParamByKey(key) : nullptr;
}

bool CParamViewBase::OfferToPlaybackKeys(const QKeyEvent& event) const
{
    CVelmoraDoc* document = GetDataDocument();
    return document && document->OnPlaybackKey(VirtualKeyCode(event), IsShiftDown(event));
}

void CParamViewBase::SetLayoutModified(bool layoutOnly) const
{
    if (CVelmoraDoc* document = GetDataDocument())
        document->SetLayoutModified(true, layoutOnly);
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

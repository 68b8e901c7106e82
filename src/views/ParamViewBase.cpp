#include "views/ParamViewBase.h"

#include "VelmoraDoc.h"
#include "data/ParamAddressBase.h"
#include "data/PidRecord.h"
#include "util/EventLog.h"

CVelmoraDoc* CParamViewBase::GetDataDocument() const
{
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
    return nullptr;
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

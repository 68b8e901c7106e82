#include "views/ParamChartView.h"

#include "views/ParamListView.h"
#include "views/ParamTabView.h"

CParamChartView::CParamChartView(QWidget* parent) : CBaseChartView(parent) {}

CParamTabView* CParamChartView::FindTab() const
{
    return parentWidget() ? GetParamTabView() : nullptr;
}

CParamListView* CParamChartView::GetListView() const
{
    CParamTabView* tabView = FindTab();
    return tabView ? tabView->GetParamListView() : nullptr;
}

intptr_t CParamChartView::OnParamSelected(const CParamRowUpdate& update)
{
    CParamListView* list = GetListView();
    return list ? list->HandleViewMessage(WM_SHOW_PARAM_VALUES, AddressParam(update.address),
                                          reinterpret_cast<intptr_t>(&update))
                : 0;
}

void CParamChartView::AddParam(const CParamAddressBase& address)
{
    if (CParamTabView* tabView = FindTab())
        tabView->AddParamRef(&address);
}

void CParamChartView::RemoveParam(const CParamAddressBase& address)
{
    if (CParamTabView* tabView = FindTab())
        tabView->ReleaseParam(&address);
}

/*
 * Connects a chart in a chart tab to that tab. Readings go to the tab's parameter list as
 * ShowParamValues messages, and added or removed parameters go to the tab through AddParamRef and
 * ReleaseParam. Without a tab, each call does nothing.
 */
#include "views/chart/ParamChartView.h"

#include "views/list/ParamListView.h"
#include "views/tabs/ParamTabView.h"

CParamChartView::CParamChartView(QWidget* parent) : CBaseChartView(parent) {}

CParamTabView* CParamChartView::FindTab() const
{
    // A chart with no parent widget is never asked for its tab.
    return parentWidget() ? GetParamTabView() : nullptr;
}

CParamListView* CParamChartView::GetListView() const
{
    CParamTabView* tabView = FindTab();
    return tabView ? tabView->GetParamListView() : nullptr;
}

void CParamChartView::OnParamSelected(const CParamRowUpdate& update)
{
    if (CParamListView* list = GetListView())
        list->HandleViewMessage(ViewMsg::ShowParamValues{update});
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

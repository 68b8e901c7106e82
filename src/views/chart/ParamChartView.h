#pragma once
// The chart of a chart tab: it sits under the chart toolbar beside the tab's parameter list,
// reports its readings to that list and counts its parameters' uses in its tab.
#include "views/chart/BaseChartView.h"

class CParamChartView : public CBaseChartView
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit CParamChartView(QWidget* parent = nullptr);

    // The list of its own tab; none before the chart is in a tab.
    CParamListView* GetListView() const override;
    void OnParamSelected(const CParamRowUpdate& update) override;
    int GetContextMenuId() const override { return kContextMenuId; }
    void AddParam(const CParamAddressBase& address) override;
    void RemoveParam(const CParamAddressBase& address) override;

private:
    static const int kContextMenuId = 48;

    // The tab that holds the chart, found without a log line while there is none.
    CParamTabView* FindTab() const;
};

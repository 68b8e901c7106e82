#pragma once
// A chart placed among the gauges of a gauge tab. It reports everything it learns to its gauge
// panel, as a gauge does: its readings, the uses of its parameters, its activation and its
// deletion. Layouts never store it.
#include "views/chart/BaseChartView.h"

class CEmbeddedChartView : public CBaseChartView
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit CEmbeddedChartView(QWidget* parent = nullptr);

    // The list of its own gauge tab: the sample times it steps over are its tab's.
    CParamListView* GetListView() const override;
    void OnParamSelected(const CParamRowUpdate& update) override;
    int GetContextMenuId() const override { return kContextMenuId; }
    void AddParam(const CParamAddressBase& address) override;
    void RemoveParam(const CParamAddressBase& address) override;
    bool OnCommand(int command) override;
    bool QueryCommand(int command, CCommandState& state) const override;

protected:
    void AddOwnMenuEntries(QMenu& menu) override;
    bool eventFilter(QObject* object, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    static const int kContextMenuId = 49;

    // The gauge panel the chart sits in, or none.
    CParamViewBase* GetPanel() const;
    void ReportActivation();
};

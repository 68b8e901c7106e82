#include "views/chart/EmbeddedChartView.h"

#include "views/chart/ChartWnd.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamTabView.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>

#include <qwt_plot_canvas.h>

CEmbeddedChartView::CEmbeddedChartView(QWidget* parent) : CBaseChartView(parent) {}

CParamViewBase* CEmbeddedChartView::GetPanel() const
{
    for (QWidget* window = parentWidget(); window; window = window->parentWidget()) {
        if (auto* view = dynamic_cast<CParamViewBase*>(window))
            return view;
    }
    return nullptr;
}

CParamListView* CEmbeddedChartView::GetListView() const
{
    CParamTabView* tabView = parentWidget() ? GetParamTabView() : nullptr;
    return tabView ? tabView->GetParamListView() : nullptr;
}

void CEmbeddedChartView::OnParamSelected(const CParamRowUpdate& update)
{
    if (CParamViewBase* panel = GetPanel())
        panel->HandleViewMessage(ViewMsg::ShowParamValues{update});
}

void CEmbeddedChartView::AddParam(const CParamAddressBase& address)
{
    if (CParamViewBase* panel = GetPanel())
        panel->HandleViewMessage(ViewMsg::AddTabParam{&address});
}

void CEmbeddedChartView::RemoveParam(const CParamAddressBase& address)
{
    if (CParamViewBase* panel = GetPanel())
        panel->HandleViewMessage(ViewMsg::RemoveTabParam{&address});
}

bool CEmbeddedChartView::OnCommand(int command)
{
    if (command != ID_DELETE_CHART)
        return CBaseChartView::OnCommand(command);
    if (CParamViewBase* panel = GetPanel())
        panel->HandleViewMessage(ViewMsg::DeleteGauge{this});
    return true;
}

bool CEmbeddedChartView::QueryCommand(int command, CCommandState& state) const
{
    if (command != ID_DELETE_CHART)
        return CBaseChartView::QueryCommand(command, state);
    state = CCommandState();
    return true;
}

void CEmbeddedChartView::AddOwnMenuEntries(QMenu& menu)
{
    connect(menu.addAction(QStringLiteral("&Delete Chart")), &QAction::triggered, this,
            [this] { OnCommand(ID_DELETE_CHART); });
}

void CEmbeddedChartView::ReportActivation()
{
    if (CParamViewBase* panel = GetPanel())
        panel->HandleViewMessage(ViewMsg::GaugeActivated{this});
}

// A click on the plot is taken by the graph window before it could reach the chart: the chart
// hears of it first, so that the gauge panel frames it whatever the click then does.
bool CEmbeddedChartView::eventFilter(QObject* object, QEvent* event)
{
    if (object == GetChartWnd()->canvas() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
            ReportActivation();
    }
    return CBaseChartView::eventFilter(object, event);
}

// The click stays with the chart: the panel behind it would take it for a click beside every
// gauge and clear the selection.
void CEmbeddedChartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        ReportActivation();
    event->accept();
}

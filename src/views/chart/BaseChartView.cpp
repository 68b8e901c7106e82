#include "views/chart/BaseChartView.h"

#include "data/LogData.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamDescriptor.h"
#include "dialogs/ChartPropsDlg.h"
#include "util/EventLog.h"
#include "util/TickCount.h"
#include "views/StoredText.h"
#include "views/chart/ChartCurve.h"
#include "views/chart/ChartLegendItem.h"
#include "views/chart/ChartOverlay.h"
#include "views/chart/ChartSeriesData.h"
#include "views/chart/ChartTimeAxis.h"
#include "views/chart/ChartTimeScaleDraw.h"
#include "views/chart/ChartWnd.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamsView.h"
#include "views/tree/ParamTreeItem.h"
#include "views/tree/ParamTreeView.h"
#include "xml/XmlAttributes.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_symbol.h>

#include <QEvent>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

#include <tinyxml.h>

namespace {

// Line widths of a plot and of the highlighted plot.
const int kPlotWidth = 2;
const int kHighlightWidth = 4;

QColor ToQColor(COLORREF color)
{
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// The name of a parameter's plot: its 64-bit address in decimal.
QString PlotName(uint64_t key)
{
    return QString::number(static_cast<qulonglong>(key));
}

} // namespace

CBaseChartView::CBaseChartView(QWidget* parent)
    : QWidget(parent)
    , CParamViewBase(this)
    , m_chart(new CChartWnd(this, this))
    , m_scrollBar(new QScrollBar(Qt::Horizontal, this))
    , m_timeScaleDraw(new CChartTimeScaleDraw)
    , m_grid(new QwtPlotGrid)
    , m_legend(std::make_unique<CChartLegendItem>())
    , m_cursor(std::make_unique<QwtPlotMarker>())
    , m_tickCount(GetTickCount)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_chart);
    layout->addWidget(m_scrollBar);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, &CBaseChartView::OnScrollAction);
    // The toolbar ticks the cursor mode, which the context menu and the end of a zoom drag
    // change as well as the toolbar's own buttons.
    connect(m_chart, &CChartWnd::CursorModeChanged, this, [this] { NotifyCommandStateChanged(); });

    // A widget takes the background role of its parent unless it has its own: among the gauges
    // the parent is a scroll area's viewport, whose role is the white of a text field, and the
    // plot area would be drawn in it instead of in the chart's background colour. The chart
    // paints itself as it does on a tab of its own.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    setFocusPolicy(Qt::StrongFocus);
    m_chart->canvas()->setFocusProxy(this);
    m_chart->canvas()->installEventFilter(this);
    CreateGraph();
}

CBaseChartView::~CBaseChartView()
{
    // The overlay draws the legend and the cursor until the graph goes.
    m_chart->GetOverlay().SetItems({});
}

void CBaseChartView::CreateGraph()
{
    try {
        ClearGraph();
        m_chart->setAxisScaleDraw(QwtPlot::xBottom, m_timeScaleDraw);
        m_chart->setAxisAutoScale(QwtPlot::xBottom, false);
        m_grid->enableXMin(true);
        m_grid->enableYMin(true);
        m_grid->attach(m_chart);

        m_cursor->setLineStyle(QwtPlotMarker::VLine);
        m_cursor->setSymbol(new QwtSymbol(QwtSymbol::Diamond, Qt::NoBrush, QPen(Qt::white), QSize(9, 9)));
        m_legend->SetFont(font());
        m_chart->GetOverlay().SetItems({m_legend.get(), m_cursor.get()});

        m_chart->setAxisAutoScale(QwtPlot::yLeft, false);
        ApplyChartProperties();
        UpdateTimeAxis(1);
        SetYAxisMode(NormalisedAxis);
        UpdateValueAnnotations();
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CBaseChartView::OnCreate");
    }
}

void CBaseChartView::ResetDefaults()
{
    m_plotHighlighted = false;
    m_zoomLevel = kDefaultZoomLevel;
    m_backgroundColor = kDefaultBackgroundColor;
    m_textColor = kDefaultTextColor;
    m_gridColor = kDefaultGridColor;
    m_xAxisView = 1;
    m_yAxisView = 1;
    m_showLegend = true;
    m_showTime = true;
    m_chartLength = 0;
    m_cursorTime = 0;
    m_rescalePending = false;
}

void CBaseChartView::ClearGraph()
{
    for (Plot& plot : m_plots) {
        plot.curve->detach();
        delete plot.curve;
    }
    m_plots.clear();
    m_cursorPlot = -1;
    m_legend->Clear();
    m_params.Clear();
    UpdateLegendVisibility();
}

void CBaseChartView::ClearParams()
{
    UnselectPlot();
    ClearGraph();
    UpdateTimeAxis(1);
    SetYAxisMode(CurrentMode);
    ResetCursor();
    ResetDefaults();
    SetLayoutModified(false);
}

void CBaseChartView::HandleViewMessage(const ViewMessage& message)
{
    std::visit(Overloaded{
                   [this](const ViewMsg::AddParam& add) {
                       if (add.address)
                           OnAddParam(*add.address);
                   },
                   [this](const ViewMsg::RemoveParam& remove) {
                       if (remove.address)
                           OnRemoveParam(*remove.address);
                   },
                   [this](const ViewMsg::SelectParam& select) {
                       if (select.address)
                           OnSelectParam(*select.address);
                   },
                   [this](const ViewMsg::SetParam& set) {
                       ClearParams();
                       if (set.address)
                           OnAddParam(*set.address);
                   },
                   [this](const ViewMsg::ClearParams&) { ClearParams(); },
                   [this](const ViewMsg::ParamPropsChanged& changed) {
                       if (changed.address)
                           OnParamPropsChanged(*changed.address);
                   },
                   [this](const ViewMsg::ResetParamCursor&) { OnResetParamCursor(); },
                   [this](const ViewMsg::UnitsChanged&) { OnUnitsChanged(); },
                   [this](const ViewMsg::LiveDataUpdate&) { OnLiveDataUpdate(); },
                   [this](const ViewMsg::LiveDataPaused&) { OnLiveDataPaused(); },
                   [this](const ViewMsg::PlaybackPosition& position) { OnPlaybackPosition(position.positionMs); },
                   [this](const ViewMsg::StepCursor& step) { OnStepCursor(step.forward, step.steps); },
                   [](const auto&) {},
               },
               message);
}

bool CBaseChartView::OnCommand(int command)
{
    const double cursorDays = MsToDays(m_cursorTime);
    switch (command) {
    case ID_ZOOM_IN: Zoom(cursorDays, false, true); return true;
    case ID_ZOOM_OUT: Zoom(cursorDays, false, false); return true;
    case ID_RESTORE_DEFAULT_ZOOM:
        Zoom(cursorDays, true, false);
        m_chart->SetCursorMode(CChartWnd::DataCursorMode);
        UpdateTimeAxis(1);
        return true;
    case ID_DATA_CURSOR: m_chart->SetCursorMode(CChartWnd::DataCursorMode); return true;
    case ID_TRACK_ZOOM: m_chart->SetCursorMode(CChartWnd::TrackZoomMode); return true;
    case ID_LOGARITHMIC_SCALE:
        SetYAxisMode(m_valueAxisMode == LogarithmicAxis ? LinearAxis : LogarithmicAxis);
        return true;
    case ID_NORMALIZED_SCALE:
        SetYAxisMode(m_valueAxisMode == NormalisedAxis ? LinearAxis : NormalisedAxis);
        return true;
    case ID_CHART_PROPERTIES: OnChartProperties(); return true;
    default: return false;
    }
}

bool CBaseChartView::QueryCommand(int command, CCommandState& state) const
{
    state = CCommandState();
    const int cursorMode = m_chart->GetCursorMode();
    switch (command) {
    case ID_ZOOM_IN: state.checked = cursorMode == CChartWnd::ZoomInMode; break;
    case ID_ZOOM_OUT: state.checked = cursorMode == CChartWnd::ZoomOutMode; break;
    case ID_RESTORE_DEFAULT_ZOOM: return true;
    case ID_DATA_CURSOR: state.checked = cursorMode == CChartWnd::DataCursorMode; break;
    case ID_TRACK_ZOOM: state.checked = cursorMode == CChartWnd::TrackZoomMode; break;
    case ID_LOGARITHMIC_SCALE: state.checked = m_valueAxisMode == LogarithmicAxis; break;
    case ID_NORMALIZED_SCALE: state.checked = m_valueAxisMode == NormalisedAxis; break;
    case ID_CHART_PROPERTIES: return true;
    default: return false;
    }
    state.checkable = true;
    return true;
}

// The chart's context menu. Its commands run on this chart and show its check marks.
void CBaseChartView::ShowContextMenu(const QPoint& globalPosition)
{
    struct Entry
    {
        int command;
        const char* text;
    };
    static const Entry kEntries[] = {
        {ID_ZOOM_IN, "Zoom-&In"},
        {ID_ZOOM_OUT, "Zoom-&Out"},
        {ID_RESTORE_DEFAULT_ZOOM, "&Restore Default Zoom"},
        {ID_TRACK_ZOOM, "&Track Zoom"},
        {ID_DATA_CURSOR, "Data &Cursor"},
        {ID_LOGARITHMIC_SCALE, "&Logarithmic Scale"},
        {ID_NORMALIZED_SCALE, "&Normalized Scale"},
    };
    setFocus();
    QMenu menu(this);
    for (const Entry& entry : kEntries) {
        QAction* action = menu.addAction(QString::fromLatin1(entry.text));
        CCommandState state;
        QueryCommand(entry.command, state);
        action->setCheckable(state.checkable);
        action->setChecked(state.checked);
        connect(action, &QAction::triggered, this, [this, command = entry.command] { OnCommand(command); });
    }
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("Chart &Properties...")), &QAction::triggered, this,
            [this] { OnCommand(ID_CHART_PROPERTIES); });

    AddOwnMenuEntries(menu);
    menu.exec(globalPosition);
}

CParamListView* CBaseChartView::GetListView() const
{
    return GetParamListView();
}

int CBaseChartView::FindPlotIndex(uint64_t key) const
{
    for (size_t index = 0; index < m_plots.size(); ++index) {
        if (m_plots[index].key == key)
            return static_cast<int>(index);
    }
    return -1;
}

int CBaseChartView::FindPlotIndex(const CParamAddressBase& address) const
{
    return FindPlotIndex(address.GetAddress64());
}

QwtPlotCurve* CBaseChartView::FindPlot(const CParamAddressBase& address) const
{
    const int index = FindPlotIndex(address);
    return index < 0 ? nullptr : m_plots[static_cast<size_t>(index)].curve;
}

const QwtPlotCurve* CBaseChartView::GetHighlightedPlot() const
{
    const int index = m_plotHighlighted ? FindPlotIndex(m_highlighted) : -1;
    return index < 0 ? nullptr : m_plots[static_cast<size_t>(index)].curve;
}

const CParamDescriptor* CBaseChartView::ChannelOf(const CParamAddressKey& key) const
{
    const int index = FindPlotIndex(key.GetAddress64());
    return index < 0 ? nullptr : m_plots[static_cast<size_t>(index)].channel;
}

void CBaseChartView::ForEachChannelPlot(const PlotVisitor& visit)
{
    for (size_t index = 0; index < m_plots.size(); ++index) {
        Plot& plot = m_plots[index];
        if (plot.channel)
            visit(index, plot, *plot.channel, plot.entry->second);
    }
}

// The lines read their channels whenever they draw, so they let them go at once.
void CBaseChartView::OnChannelsReset()
{
    for (Plot& plot : m_plots) {
        plot.channel = nullptr;
        plot.data->Sync(nullptr);
    }
}

// A plot whose parameter lost its channel takes the new one of its parameter.
void CBaseChartView::OnChannelAdded(CParamDescriptor& channel)
{
    const CParamAddressBase* address = channel.GetAddress();
    for (Plot& plot : m_plots) {
        if (!plot.channel && address && plot.entry->first.Matches(*address)) {
            plot.channel = &channel;
            plot.data->Sync(&channel);
        }
    }
}

void CBaseChartView::OnAddParam(const CParamAddressBase& address)
{
    const bool firstParams = m_params.GetCount() == 0;
    if (AddPlot(address))
        ShowAddedPlots(firstParams);
}

// The parameter's line, entry and legend row. What depends on all the lines (their value mode
// and columns, the axes, the cursor and the values at it) follows in ShowAddedPlots, once for
// all the lines a layout adds.
bool CBaseChartView::AddPlot(const CParamAddressBase& address)
{
    IViewHost* host = GetDataDocument();
    if (m_params.Find(address) || !host)
        return false;
    ObserveLog(&host->GetLogData());
    CParamDescriptor* channel = host->GetLogData().FindOrAddParam(address);
    const uint64_t key = address.GetAddress64();

    auto* curve = new CChartCurve(PlotName(key));
    // The line's data hears of every new window and reduces its samples to it.
    curve->setItemInterest(QwtPlotItem::ScaleInterest, true);
    curve->setPen(ToQColor(channel->GetColor()), kPlotWidth);
    auto* data = new CChartSeriesData;
    data->Sync(channel);
    curve->setData(data);
    curve->attach(m_chart);
    CParamInfoEx& entry = m_params.Add(address);
    m_plots.push_back({key, curve, data, m_params.FindEntry(address), channel});

    const int32_t count = ShownSampleCount(*channel);
    if (count > 0)
        entry.SetRange(channel->GetDisplayMin(), channel->GetDisplayMax());
    entry.SetShownIndex(count);
    ReportReading(address, 0.0f, CParamRowUpdate::RangeOnly, entry.GetMin(), entry.GetMax());
    entry.ClearWindow();

    m_legend->AddRow(key, CStoredText::DecodeShown(channel->GetName(!host->IsExtendedDescriptions())),
                     ToQColor(channel->GetColor()));
    return true;
}

// The first lines of an empty chart set its time axis afresh and put the cursor on the first
// line's sample at the document's position.
void CBaseChartView::ShowAddedPlots(bool firstParams)
{
    ApplyValueModeToPlots();
    UpdateColumns();
    UpdateTimeAxis(firstParams ? 1 : 0);
    SetYAxisMode(CurrentMode);
    if (firstParams && !m_plots.empty()) {
        m_cursorPlot = 0;
        // A new chart's cursor stands at the document's position, where the other views show
        // their values.
        const CParamDescriptor* channel = m_plots.front().channel;
        const int32_t current = channel && ShownSampleCount(*channel) > 0 ? channel->GetCurrentIndex() : -1;
        const int32_t cursorMs = current >= 0 ? static_cast<int32_t>(channel->GetSampleTime(current)) : 0;
        m_cursorTime = cursorMs;
        EnsureTimeVisible(MsToDays(cursorMs), false);
        PlaceCursor(MsToDays(cursorMs));
    }
    UpdateValueAnnotations();
    SetLayoutModified(false);
}

int32_t CBaseChartView::ShownSampleCount(const CParamDescriptor& channel) const
{
    const IViewHost* host = GetDataDocument();
    return host && host->IsStopped() ? channel.GetCount() : channel.GetLastIndex();
}

void CBaseChartView::OnRemoveParam(const CParamAddressBase& address)
{
    if (!m_params.Find(address))
        return;
    const uint64_t key = address.GetAddress64();
    if (m_plotHighlighted && m_highlighted == key)
        UnselectPlot();
    const int index = FindPlotIndex(key);
    if (index >= 0) {
        Plot& plot = m_plots[static_cast<size_t>(index)];
        plot.curve->detach();
        delete plot.curve;
        m_plots.erase(m_plots.begin() + index);
        if (m_cursorPlot == index)
            m_cursorPlot = -1;
        else if (m_cursorPlot > index)
            --m_cursorPlot;
    }
    m_legend->RemoveRow(key);
    m_params.Remove(address);
    UpdateTimeAxis(0);
    SetYAxisMode(CurrentMode);
    if (m_params.GetCount() > 0)
        UpdateValueAnnotations();
    else
        ResetCursor();
    SetLayoutModified(false);
}

void CBaseChartView::OnSelectParam(const CParamAddressBase& address)
{
    if (m_params.Find(address))
        SelectPlot(&address);
}

void CBaseChartView::SelectPlot(const CParamAddressBase* address)
{
    if (!address || address->GetAddress64() == CParamAddressBase::kUnsetAddress) {
        UnselectPlot();
        return;
    }
    const uint64_t key = address->GetAddress64();
    if (m_plotHighlighted && m_highlighted == key)
        return;
    UnselectPlot();
    const int index = FindPlotIndex(key);
    if (index < 0)
        return;
    QwtPlotCurve* curve = m_plots[static_cast<size_t>(index)].curve;
    curve->setPen(curve->pen().color(), kHighlightWidth);
    m_highlighted = key;
    m_plotHighlighted = true;
    m_chart->replot();
}

void CBaseChartView::UnselectPlot()
{
    if (!m_plotHighlighted)
        return;
    const int index = FindPlotIndex(m_highlighted);
    if (index >= 0) {
        QwtPlotCurve* curve = m_plots[static_cast<size_t>(index)].curve;
        curve->setPen(curve->pen().color(), kPlotWidth);
    }
    m_plotHighlighted = false;
    m_chart->replot();
}

void CBaseChartView::OnParamPropsChanged(const CParamAddressBase& address)
{
    const int index = FindPlotIndex(address);
    if (index < 0 || !GetDataDocument())
        return;
    if (const CParamDescriptor* channel = m_plots[static_cast<size_t>(index)].channel) {
        const QColor color = ToQColor(channel->GetColor());
        QwtPlotCurve* curve = m_plots[static_cast<size_t>(index)].curve;
        curve->setPen(color, curve->pen().widthF());
        m_legend->SetRowColor(address.GetAddress64(), color);
        m_chart->replot();
        m_chart->GetOverlay().updateOverlay();
    }
    SetLayoutModified(true);
}

void CBaseChartView::CollectParams(std::map<const CParamAddressBase*, uint8_t>& params) const
{
    params.clear();
    for (const auto& entry : m_params)
        params[entry.second.GetAddress()] = 0;
}

void CBaseChartView::OnChartProperties()
{
    IViewHost* host = GetDataDocument();
    CChartPropsDlg dialog(this);
    dialog.SetBackgroundColor(m_backgroundColor, kDefaultBackgroundColor);
    dialog.SetTextColor(m_textColor, kDefaultTextColor);
    dialog.SetGridColor(m_gridColor, kDefaultGridColor);
    dialog.SetShowLegend(m_showLegend);
    dialog.SetShowTime(m_showTime);
    dialog.SetXAxisView(m_xAxisView);
    dialog.SetYAxisView(m_yAxisView);
    std::map<const CParamAddressBase*, uint8_t> collected;
    CollectParams(collected);
    std::vector<const CParamAddressBase*> params;
    for (const auto& entry : collected)
        params.push_back(entry.first);
    if (host)
        dialog.SetSelPids(params, host->GetLogData());
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_backgroundColor = dialog.GetBackgroundColor();
    m_textColor = dialog.GetTextColor();
    m_gridColor = dialog.GetGridColor();
    m_showLegend = dialog.GetShowLegend();
    m_showTime = dialog.GetShowTime();
    m_xAxisView = dialog.GetXAxisView();
    m_yAxisView = dialog.GetYAxisView();
    // A parameter's colour is its channel's, so every view that shows it takes the new one.
    CParamsView* container = host ? GetParamsView() : nullptr;
    if (container) {
        for (const auto& [address, color] : dialog.GetPidColors()) {
            if (CParamDescriptor* channel = GetParamDescriptor(*address)) {
                channel->SetColor(color);
                container->NotifyParamChanged(*address);
            }
        }
    }
    ApplyChartProperties();
    SetLayoutModified(false);
}

void CBaseChartView::ApplyChartProperties()
{
    m_chart->setCanvasBackground(ToQColor(m_backgroundColor));
    m_cursor->setLinePen(ToQColor(m_textColor));
    if (const QwtSymbol* symbol = m_cursor->symbol())
        m_cursor->setSymbol(new QwtSymbol(symbol->style(), Qt::NoBrush, QPen(ToQColor(m_textColor)), symbol->size()));
    m_grid->setMajorPen(ToQColor(m_gridColor), 0, Qt::SolidLine);
    m_grid->setMinorPen(ToQColor(ThirdColor(m_gridColor)), 0, Qt::SolidLine);
    m_legend->SetTextColor(ToQColor(m_textColor));
    UpdateLegendVisibility();
    if (m_xAxisView == 0 || m_xAxisView == 1)
        m_chart->enableAxis(QwtPlot::xBottom, m_xAxisView == 1);
    if (m_yAxisView == 0 || m_yAxisView == 1)
        m_chart->enableAxis(QwtPlot::yLeft, m_yAxisView == 1);
    else if (m_yAxisView == 2)
        m_chart->enableAxis(QwtPlot::yLeft, m_valueAxisMode != LogarithmicAxis);
    m_chart->replot();
}

void CBaseChartView::UpdateLegendVisibility()
{
    m_legend->SetShown(m_showLegend, m_showTime);
    m_chart->GetOverlay().updateOverlay();
}

// The lines reduce their samples to the pixel columns of the plot area.
void CBaseChartView::UpdateColumns()
{
    const int columns = m_chart->canvas()->width();
    for (Plot& plot : m_plots)
        plot.data->SetColumns(columns);
}

bool CBaseChartView::eventFilter(QObject* object, QEvent* event)
{
    if (object == m_chart->canvas() && event->type() == QEvent::Resize) {
        UpdateColumns();
        UpdateTimeAxis(0);
    }
    return QWidget::eventFilter(object, event);
}

void CBaseChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_chart->GetOverlay().updateOverlay();
}

TiXmlElement* CBaseChartView::WriteAsXml()
{
    auto* element = new TiXmlElement("param_view");
    element->SetAttribute("bg_color", static_cast<int>(m_backgroundColor));
    element->SetAttribute("text_color", static_cast<int>(m_textColor));
    element->SetAttribute("grid_color", static_cast<int>(m_gridColor));
    element->SetAttribute("show_time", m_showTime ? 1 : 0);
    element->SetAttribute("x_axis_view", m_xAxisView);
    element->SetAttribute("y_axis_view", m_yAxisView);
    for (const auto& entry : m_params) {
        if (const CParamAddressBase* address = entry.second.GetAddress())
            element->LinkEndChild(address->WriteAsXml().release());
    }
    return element;
}

// A parameter is shown by the tree's own address of it, which the log's channel and the tab
// share; a parameter the tree does not hold is left out, and so is the same parameter again.
bool CBaseChartView::ReadFromXml(const TiXmlElement* element)
{
    if (!element || element->ValueStr() != "param_view")
        return false;
    try {
        m_backgroundColor = static_cast<COLORREF>(GetAttributeInt(element, "bg_color"));
        m_textColor = static_cast<COLORREF>(GetAttributeInt(element, "text_color"));
        m_gridColor = static_cast<COLORREF>(GetAttributeInt(element, "grid_color"));
        m_showTime = GetAttributeBool(element, "show_time");
        m_xAxisView = GetAttributeInt(element, "x_axis_view");
        m_yAxisView = GetAttributeInt(element, "y_axis_view");
        ApplyChartProperties();
        ReadLayoutParams(*element);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CBaseChartView::ReadFromXml");
    }
    return true;
}

void CBaseChartView::ReadLayoutParams(const TiXmlElement& element)
{
    CParamTabView* tabView = GetParamTabView();
    CParamTreeView* tree = GetParamTreeView();
    if (!tabView || !tree)
        return;
    const bool firstParams = m_params.GetCount() == 0;
    bool added = false;
    int leftOut = 0;
    for (const TiXmlElement* child = element.FirstChildElement("param"); child;
         child = child->NextSiblingElement("param")) {
        const CParamTreeItem* item = tree->FindLayoutParamItem(child);
        const CParamAddressBase* param = item ? item->GetAddress() : nullptr;
        if (!param || m_params.Find(*param))
            continue;
        if (m_params.GetCount() >= kMaxParams) {
            ++leftOut;
            continue;
        }
        if (AddPlot(*param)) {
            tabView->AddParamRef(param);
            tree->ScrollToParamItem(item);
            added = true;
        }
    }
    if (added)
        ShowAddedPlots(firstParams);
    if (leftOut > 0)
        g_EventLog.Error(VLOG_PLACE, "CBaseChartView::ReadFromXml",
                         "A chart shows " + std::to_string(kMaxParams) + " parameters: " + std::to_string(leftOut) +
                             " more of its layout were left out.");
}

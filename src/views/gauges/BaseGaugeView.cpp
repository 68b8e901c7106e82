/*
 * Implements what all gauges share. A gauge keeps its parameter address and range in a CParamInfo,
 * looks up the log channel through its host each time it needs it, and sends readings to the
 * nearest enclosing parameter view. ShowCurrentValue reads the channel at its current index,
 * stores and reports the display range, and then sets the face's axis from it. ApplyPointers and
 * UpdatePointerColour colour the value pointer by theme and fill mode. Layouts store a
 * "gauge_view" element holding style, fill and a "param" child, which is matched through the
 * parameter tree; clicks, commands and the context menu send activation, deletion and replacement
 * to the panel.
 */
#include "views/gauges/BaseGaugeView.h"

#include "data/LogData.h"
#include "data/ParamDescriptor.h"
#include "dialogs/GaugePropsDlg.h"
#include "util/EventLog.h"
#include "util/TextHelpers.h"
#include "views/gauges/GaugePointerColours.h"
#include "views/gauges/GaugeSettings.h"
#include "views/gauges/GaugeStyles.h"
#include "views/tabs/ParamsView.h"
#include "views/tree/ParamTreeItem.h"
#include "views/tree/ParamTreeView.h"
#include "xml/XmlAttributes.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <tinyxml.h>

CBaseGaugeView::CBaseGaugeView(QWidget* parent) : QWidget(parent), CParamViewBase(this)
{
    setFocusPolicy(Qt::NoFocus);
    // Gauges paint their whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CBaseGaugeView::~CBaseGaugeView() = default;

// Going through the enclosing CParamsView means a gauge not yet in a panel gets null rather than a
// warning.
IViewHost* CBaseGaugeView::GetHostQuietly() const
{
    const CParamsView* container = FindContainer();
    return container ? container->GetHost() : nullptr;
}

// Null without a host or an assigned address; otherwise the log's lookup of the address decides.
CParamDescriptor* CBaseGaugeView::GetDescriptor() const
{
    IViewHost* host = GetHostQuietly();
    const CParamAddressBase* address = m_info.GetAddress();
    return host && address ? host->GetLogData().FindParam(*address) : nullptr;
}

bool CBaseGaugeView::IsExtendedDescriptions() const
{
    const IViewHost* host = GetHostQuietly();
    return host ? host->IsExtendedDescriptions() : true;
}

// Walks up the parent chain to the first widget that is also a CParamViewBase. The dynamic_cast is
// needed because that interface is a second base, not a QWidget.
CParamViewBase* CBaseGaugeView::GetPanel() const
{
    for (QWidget* window = parentWidget(); window; window = window->parentWidget()) {
        if (auto* view = dynamic_cast<CParamViewBase*>(window))
            return view;
    }
    return nullptr;
}

void CBaseGaugeView::ResetDefaults()
{
    m_fill = NormalFill;
    m_lastValue = 0.0f;
}

// Fill and last value go back to NormalFill and 0 before the address is dropped.
void CBaseGaugeView::ClearParams()
{
    ResetDefaults();
    m_info.SetAddress(nullptr);
}

void CBaseGaugeView::AssignParam(const CParamAddressBase* address)
{
    m_info.SetAddress(address);
}

void CBaseGaugeView::OnParamSelected(const CParamRowUpdate& update)
{
    if (CParamViewBase* panel = GetPanel())
        panel->HandleViewMessage(ViewMsg::ShowParamValues{update});
}

// The columns argument is passed on unchanged; ExtendRangeAndReport pairs ValueOnly with zero
// bounds.
void CBaseGaugeView::ReportReading(float value, int columns, float minimum, float maximum)
{
    CParamRowUpdate update;
    update.address = m_info.GetAddress();
    update.columns = columns;
    update.value = value;
    update.minimum = minimum;
    update.maximum = maximum;
    OnParamSelected(update);
}

void CBaseGaugeView::SetRangeAndReport(float value, float minimum, float maximum)
{
    m_info.SetRange(minimum, maximum);
    ReportReading(value, CParamRowUpdate::AllColumns, minimum, maximum);
}

// The full range is sent again only when ExtendRange reports a change. For example, with a stored
// range of 0..100, extending with 0..120 reports every column, while 10..90 reports only the
// value.
bool CBaseGaugeView::ExtendRangeAndReport(float value, float minimum, float maximum)
{
    if (m_info.ExtendRange(minimum, maximum)) {
        ReportReading(value, CParamRowUpdate::AllColumns, minimum, maximum);
        return true;
    }
    ReportReading(value, CParamRowUpdate::ValueOnly, 0.0f, 0.0f);
    return false;
}

void CBaseGaugeView::ApplyAxisRange(CGaugeFace& face) const
{
    // The label format comes from the significant digits of the auto maximum, so the tick labels
    // follow the range's magnitude.
    face.SetAxisRange(m_info.GetAutoMin(), m_info.GetAutoMax());
    face.SetLabelFormat(QString::fromStdString(FormatSignificantMask(m_info.GetAutoMax())));
}

float CBaseGaugeView::ShowCurrentValue(CGaugeFace& face)
{
    const CParamDescriptor* channel = GetDescriptor();
    if (!channel)
        return 0.0f;
    // The channel's last index is marked as shown, although the value below is read at the current
    // index.
    m_info.SetShownIndex(channel->GetLastIndex());
    // Every view shows the values at the one position; a gauge redrawn for a new theme or new
    // properties, or just made, must not jump to the end of the log.
    const float value = static_cast<float>(channel->GetValue(channel->GetCurrentIndex()));
    // The display range is stored in the info and reported in full before the axis reads the
    // info's auto range.
    SetRangeAndReport(value, channel->GetDisplayMin(), channel->GetDisplayMax());
    ApplyAxisRange(face);
    return value;
}

void CBaseGaugeView::ApplyPointers(CGaugeFace& face)
{
    const CParamDescriptor* channel = GetDescriptor();
    if (!channel)
        return;
    const int theme = GetGaugeTheme();
    CGaugePointer& value = face.Pointer(ValuePointer);
    value.style = GetPointerStyle();
    value.fillMode = CGaugePointer::FillNone;
    // The base colour depends only on channel and theme; m_fill decides how SetPointerColour
    // applies it.
    SetPointerColour(value, m_fill, theme, BasePointerColour(*channel, theme));
    SetThresholdZones(face, *channel, m_fill);
    // UpdateValue is virtual, so each gauge kind redraws its value with the new pointer setup.
    UpdateValue();
}

void CBaseGaugeView::UpdatePointerColour(CGaugeFace& face) const
{
    const CParamDescriptor* channel = GetDescriptor();
    // Threshold fill colours by zone, so per-value colouring is skipped there.
    if (!channel || m_fill == ThresholdFill)
        return;
    const int theme = GetGaugeTheme();
    CGaugePointer& value = face.Pointer(ValuePointer);
    SetPointerColour(value, m_fill, theme, ValuePointerColour(*channel, value.value, theme));
}

void CBaseGaugeView::ApplyAreaColour(CGaugeFace& face)
{
    face.areaColor = ContrastColor(GetThemeBackground());
}

TiXmlElement* CBaseGaugeView::WriteAsXml()
{
    // The caller owns the returned element; the address's element is released into it as a child.
    auto* element = new TiXmlElement("gauge_view");
    element->SetAttribute("style", GetStyle());
    element->SetAttribute("fill", m_fill);
    if (const CParamAddressBase* address = m_info.GetAddress())
        element->LinkEndChild(address->WriteAsXml().release());
    return element;
}

bool CBaseGaugeView::ReadFromXml(const TiXmlElement* element)
{
    // Anything other than a gauge_view element is rejected before any state changes.
    if (!element || element->ValueStr() != "gauge_view")
        return false;
    // Any exception from reading the attributes is logged and turns into false.
    try {
        // Fill is checked and set first because SetStyle takes it. Style and fill stay changed
        // even when the parameter lookup below fails.
        m_fill = CheckGaugeFill(GetAttributeInt(element, "fill"));
        SetStyle(GetAttributeInt(element, "style"), m_fill);
        // The gauge shows the tree's own item of the parameter.
        CParamTreeView* tree = GetParamTreeView();
        // A missing tree and an unmatched "param" element both end in false.
        const CParamTreeItem* item = tree ? tree->FindLayoutParamItem(element->FirstChildElement("param")) : nullptr;
        if (!item)
            return false;
        AssignParam(item->GetAddress());
        tree->ScrollToParamItem(item);
        return true;
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CBaseGaugeView::ReadFromXml");
    }
    return false;
}

void CBaseGaugeView::HandleViewMessage(const ViewMessage& message)
{
    // Message types without their own handler reach the generic last lambda and are ignored.
    std::visit(Overloaded{
                   [this](const ViewMsg::SetParam& set) { AssignParam(set.address); },
                   [this](const ViewMsg::ParamPropsChanged&) {
                       // A property change rebuilds theme colours and scale before the repaint.
                       ApplyTheme();
                       ApplyScale();
                       update();
                   },
                   [this](const ViewMsg::SetGaugeStyle& style) { SetStyle(style.style, style.fill); },
                   [this](const ViewMsg::ResetParamCursor&) { m_info.SetShownIndex(0); },
                   [this](const ViewMsg::UnitsChanged&) { UpdateValue(); },
                   [](const auto&) {},
               },
               message);
}

bool CBaseGaugeView::OnCommand(int command)
{
    switch (command) {
    case ID_DELETE_GAUGE:
        // Deletion is left to the panel; the command counts as handled even when there is no
        // panel.
        if (CParamViewBase* panel = GetPanel())
            panel->HandleViewMessage(ViewMsg::DeleteGauge{this});
        return true;
    case ID_GAUGE_PROPERTIES: OnGaugeProperties(); return true;
    default: return false;
    }
}

bool CBaseGaugeView::QueryCommand(int command, CCommandState& state) const
{
    // The state is reset first, so unknown commands also come back with a default state.
    state = CCommandState();
    switch (command) {
    case ID_DELETE_GAUGE: return true;
    case ID_GAUGE_PROPERTIES: return true;
    default: return false;
    }
}

// A gauge of another kind takes this one's place in its panel, which lets this one go once the
// command has returned.
void CBaseGaugeView::OnGaugeProperties()
{
    CParamDescriptor* channel = GetDescriptor();
    CParamsView* container = GetParamsView();
    // The dialog opens only when there is a channel, a container and a document.
    if (!channel || !container || !GetDataDocument())
        return;
    CGaugePropsDlg dialog(this);
    GaugePropsData& data = dialog.Data();
    data.gaugeClass = metaObject();
    data.style = GetStyle();
    data.fill = GetFill();
    if (!dialog.EditDescriptor(*channel, container))
        return;
    SetLayoutModified(false);
    // For the same class, the gauge restyles itself in place. For another class, the panel is
    // asked to put a gauge of the chosen class, style and fill in place of this one.
    if (data.gaugeClass == metaObject()) {
        SetStyle(data.style, data.fill);
        UpdateValue();
    } else if (CParamViewBase* panel = GetPanel()) {
        panel->HandleViewMessage(ViewMsg::ReplaceGauge{{data.gaugeClass, this, data.style, data.fill}});
    }
}

void CBaseGaugeView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only the damaged rectangle is filled, in the theme background's contrast colour, the same
    // colour ApplyAreaColour gives to faces.
    painter.fillRect(event->rect(), CGaugeFace::ToColor(ContrastColor(GetThemeBackground())));
}

void CBaseGaugeView::mousePressEvent(QMouseEvent* event)
{
    // Left and right presses both activate the gauge and move focus to the panel's owning view,
    // since the gauge itself takes no focus.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        if (CParamViewBase* panel = GetPanel()) {
            panel->HandleViewMessage(ViewMsg::GaugeActivated{this});
            if (QWidget* view = panel->GetOwningView())
                view->setFocus(Qt::MouseFocusReason);
        }
    }
    // The press is accepted in every case, so it never reaches the panel behind the gauge.
    event->accept();
}

void CBaseGaugeView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // Each entry's enabled state comes from QueryCommand, and its action calls OnCommand with the
    // same command.
    for (const auto& [command, text] : {std::pair<int, const char*>{ID_GAUGE_PROPERTIES, "Gauge &Properties..."},
                                        std::pair<int, const char*>{ID_DELETE_GAUGE, "&Delete Gauge"}}) {
        CCommandState state;
        QueryCommand(command, state);
        QAction* action = menu.addAction(QString::fromLatin1(text));
        action->setEnabled(state.enabled);
        // The lambda keeps its own copy of the command from the binding.
        connect(action, &QAction::triggered, this, [this, command = command] { OnCommand(command); });
    }
    menu.exec(event->globalPos());
    event->accept();
}

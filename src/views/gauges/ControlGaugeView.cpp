/*
 * Carries out what the dial and straight gauges share. The view keeps a CGaugeFace as the one copy
 * of what the control draws, and PushFace hands it to the control after each change. Values arrive
 * as view messages for live data, pauses and the playback position, and all of them end in
 * SetControlValue. That call skips repeated values, moves the pointer and the range markers,
 * recolours the pointer and repaints only the value band. Relayout asks the subclass for the
 * control's rectangle, the value band and a font size; the view paints the value band itself, not
 * the control.
 */
#include "views/gauges/ControlGaugeView.h"

#include "data/ParamDescriptor.h"
#include "util/EventLog.h"
#include "util/TextHelpers.h"
#include "views/StoredText.h"
#include "views/gauges/DialGauge.h"
#include "views/gauges/GaugeSettings.h"
#include "views/gauges/GaugeStyles.h"
#include "views/gauges/LinearGauge.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// The controls' font is drawn up in tenths of the dialog font's height (16 pixels).
const double kFontScaleBase = 16.0 * 10.0;
// The smallest text height the value band's text box is given, however small the band.
const int kLeastTextHeight = 10;

} // namespace

CControlGaugeView::CControlGaugeView(QWidget* parent, int style) : CBaseGaugeView(parent), m_style(style) {}

void CControlGaugeView::Create()
{
    m_style = CheckStyle(m_style);
    m_control = MakeControl(m_style, nullptr);
    // For example, a control font of 8 points gives 8 / 160 = 0.05.
    m_fontScale = m_control->font().pointSizeF() / kFontScaleBase;
    ApplyAreaColour(m_face);
    ApplyTheme();
    ApplyScale();
    // Relayout comes last: it places the control and pushes the face with the colours, theme and
    // scale already in it.
    Relayout();
}

void CControlGaugeView::StyleRangeMarkers(CGaugeFace& face, GaugePointerStyle style)
{
    const COLORREF highest = MakeColorRef(255, 175, 175);
    const COLORREF lowest = MakeColorRef(175, 175, 255);
    // Pairs each marker with its fixed colour: light red for the highest value, light blue for the
    // lowest.
    for (const auto& [number, color] : {std::pair{HighestMarker, highest}, std::pair{LowestMarker, lowest}}) {
        CGaugePointer& marker = face.Pointer(number);
        marker.style = style;
        marker.fillMode = CGaugePointer::FillNone;
        marker.pointerColor = color;
    }
}

void CControlGaugeView::PushFace()
{
    // The control is a dial or a straight gauge; any other widget, or no control yet, gets no
    // face.
    if (auto* dial = qobject_cast<CDialGauge*>(m_control))
        dial->SetFace(m_face);
    else if (auto* linear = qobject_cast<CLinearGauge*>(m_control))
        linear->SetFace(m_face);
}

void CControlGaugeView::Relayout()
{
    const ControlGaugeLayout layout = Layout(size());
    // A layout font size of zero or less keeps the face's present font size.
    if (layout.fontSize > 0.0)
        m_face.fontSize = layout.fontSize;
    m_valueRect = layout.valueBand;
    // This can run from resizeEvent before Create has made a control.
    if (m_control)
        m_control->setGeometry(layout.control);
    PushFace();
    update();
}

void CControlGaugeView::resizeEvent(QResizeEvent* event)
{
    CBaseGaugeView::resizeEvent(event);
    Relayout();
}

void CControlGaugeView::SetStyle(int style, int fill)
{
    m_style = CheckStyle(style);
    SetFill(CheckGaugeFill(fill));
    // MakeControl returns null when the present control already fits the style, and the old
    // control then stays. Otherwise the new control replaces the old one, which is deleted, and
    // the new one is shown.
    if (QWidget* control = MakeControl(m_style, m_control)) {
        delete m_control;
        m_control = control;
        m_control->show();
    }
    m_face.style = m_style;
    ApplyTheme();
    ApplyScale();
    Relayout();
}

void CControlGaugeView::ClearParams()
{
    CBaseGaugeView::ClearParams();
    // A zero range leaves the axis without a scale while no parameter is assigned.
    m_face.SetAxisRange(0.0, 0.0);
    PushFace();
}

void CControlGaugeView::AssignParam(const CParamAddressBase* address)
{
    // A null address is only logged; the base class still receives it.
    if (!address)
        g_EventLog.Assert(VLOG_PLACE, "CControlGaugeView::SetParam");
    CBaseGaugeView::AssignParam(address);
    const CParamDescriptor* channel = GetDescriptor();
    // Without a descriptor, the caption, theme and value stay as they were.
    if (!channel)
        return;
    m_face.caption = CStoredText::DecodeShown(channel->GetName(!IsExtendedDescriptions()));
    ApplyTheme();
    ApplyScale();
    UpdateValue();
    Relayout();
}

void CControlGaugeView::UpdateValue()
{
    // The face is pushed before SetControlValue, because that call returns early when the value
    // has not changed.
    const float value = ShowCurrentValue(m_face);
    PushFace();
    SetControlValue(value);
}

void CControlGaugeView::SetControlValue(float value)
{
    // This is an exact float comparison, so only a bit-for-bit repeat is skipped.
    if (value == GetLastValue())
        return;
    SetLastValue(value);
    m_face.Pointer(ValuePointer).value = value;
    const CParamInfo& info = GetInfo();
    // Without a recorded range, the markers keep their earlier values.
    if (info.HasRange()) {
        m_face.Pointer(HighestMarker).value = info.GetMax();
        m_face.Pointer(LowestMarker).value = info.GetMin();
    }
    // The pointer's colour follows the value across the thresholds.
    UpdatePointerColour(m_face);
    PushFace();
    // Only the value band is repainted here; the control redraws from the face it was given.
    update(m_valueRect);
}

QString CControlGaugeView::GetValueText() const
{
    const CParamDescriptor* channel = GetDescriptor();
    const std::string units = channel ? channel->GetUnits() : std::string();
    const QString value = QString::fromLatin1(FormatSignificant(GetLastValue()).c_str());
    // For example, 12.5 with units "km/h" gives "12.5 km/h"; empty units add no trailing space.
    return units.empty() ? value : value + QLatin1Char(' ') + CStoredText::DecodeShown(units);
}

void CControlGaugeView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), CGaugeFace::ToColor(m_face.areaColor));
    // The area colour covers the whole dirty rectangle. The band is drawn only when it has height
    // and lies in that rectangle.
    if (m_valueRect.height() <= 0 || !event->rect().intersects(m_valueRect))
        return;
    painter.fillRect(m_valueRect, CGaugeFace::ToColor(GetThemeBackground()));
    painter.setPen(CGaugeFace::ToColor(GetThemeForeground()));
    QRect box = m_valueRect;
    // Draw gets a copy, so whatever it does to the rectangle leaves m_valueRect as the layout set
    // it.
    m_valueBox.Draw(painter, box, GetValueText(), QStringLiteral("Verdana"), kLeastTextHeight, Qt::AlignHCenter);
}

void CControlGaugeView::HandleViewMessage(const ViewMessage& message)
{
    // Overloaded prefers the exact message types. Every other message reaches the generic lambda
    // and goes on to the base class.
    std::visit(Overloaded{
                   [this](const ViewMsg::LiveDataUpdate&) { OnLiveDataUpdate(); },
                   [this](const ViewMsg::LiveDataPaused&) { OnLiveDataPaused(); },
                   [this](const ViewMsg::PlaybackPosition&) { OnPlaybackPosition(); },
                   [this](const ViewMsg::GaugeThemeChanged&) { OnThemeChanged(); },
                   [this](const ViewMsg::DescriptionsChanged&) { OnDescriptionsChanged(); },
                   [this, &message](const auto&) { CBaseGaugeView::HandleViewMessage(message); },
               },
               message);
}

void CControlGaugeView::ShowLiveValue(const CParamDescriptor& channel, float value)
{
    // The subclass chooses which bounds a live value may widen the gauge's range by.
    const float minimum = FollowsDisplayRange() ? channel.GetDisplayMin() : channel.GetMin();
    const float maximum = FollowsDisplayRange() ? channel.GetDisplayMax() : channel.GetMax();
    // When the range widened, the axis is reapplied and pushed before the value is shown on it.
    if (ExtendRangeAndReport(value, minimum, maximum)) {
        ApplyAxisRange(m_face);
        PushFace();
    }
    SetControlValue(value);
}

void CControlGaugeView::OnLiveDataUpdate()
{
    const CParamDescriptor* channel = GetDescriptor();
    if (!channel)
        return;
    const int32_t last = channel->GetLastIndex();
    // Nothing is done unless the channel has a sample newer than the one shown.
    if (GetInfo().GetShownIndex() >= last)
        return;
    // A shown index of 0 marks the first live sample, so the range seen so far starts over.
    if (GetInfo().GetShownIndex() == 0)
        Info().ResetRange();
    Info().SetShownIndex(last);
    // An empty channel shows 0.
    ShowLiveValue(*channel, channel->IsEmpty() ? 0.0f : static_cast<float>(channel->GetValue(last)));
}

void CControlGaugeView::OnLiveDataPaused()
{
    if (const CParamDescriptor* channel = GetDescriptor())
        ShowLiveValue(*channel, static_cast<float>(channel->GetCurrentValue()));
}

void CControlGaugeView::OnPlaybackPosition()
{
    const CParamDescriptor* channel = GetDescriptor();
    if (!channel)
        return;
    const auto value = static_cast<float>(channel->GetValue(channel->GetCurrentIndex()));
    // Playback reports the value alone, with zero bounds, and unlike live data it never widens the
    // range.
    ReportReading(value, CParamRowUpdate::ValueOnly, 0.0f, 0.0f);
    SetControlValue(value);
}

void CControlGaugeView::OnThemeChanged()
{
    // A theme change needs no relayout; only colours and scale change before the full repaint.
    ApplyAreaColour(m_face);
    ApplyTheme();
    ApplyScale();
    update();
}

void CControlGaugeView::OnDescriptionsChanged()
{
    if (const CParamDescriptor* channel = GetDescriptor()) {
        // The caption uses the same name rule as AssignParam; the view is repainted even without a
        // descriptor.
        m_face.caption = CStoredText::DecodeShown(channel->GetName(!IsExtendedDescriptions()));
        PushFace();
    }
    update();
}

/*
 * The analog gauge fills in the hooks of CControlGaugeView. It checks styles against the knob
 * list, builds a dial or a straight-scale control, and sizes the view with LayoutKnob. It sets the
 * shared face's pointers and colours from the current theme before pushing the face to the
 * control.
 */
#include "views/gauges/KnobView.h"

#include "data/ParamDescriptor.h"
#include "views/gauges/DialGauge.h"
#include "views/gauges/GaugeSettings.h"
#include "views/gauges/GaugeStyles.h"
#include "views/gauges/LinearGauge.h"

CKnobView::CKnobView(QWidget* parent) : CControlGaugeView(parent, RoundDial)
{
    // Create runs once the base has its default style, RoundDial.
    Create();
}

int CKnobView::CheckStyle(int style) const
{
    return CheckKnobStyle(style);
}

// A null result means the present control already has the needed class and stays in place.
// Changing between the four straight scales therefore keeps the same CLinearGauge and only changes
// the face's style.
QWidget* CKnobView::MakeControl(int style, QWidget* present)
{
    if (style == RoundDial) {
        if (qobject_cast<CDialGauge*>(present))
            return nullptr;
        return new CDialGauge(this);
    }
    if (qobject_cast<CLinearGauge*>(present))
        return nullptr;
    return new CLinearGauge(CLinearGauge::KnobFamily, this);
}

ControlGaugeLayout CKnobView::Layout(QSize size) const
{
    return LayoutKnob(size, GetFontScale());
}

void CKnobView::ApplyTheme()
{
    CGaugeFace& face = Face();
    face.style = GetStyle();
    ApplyPointers(face);
    const CParamDescriptor* channel = GetDescriptor();
    // Without a descriptor no markers are added. With threshold fill, the markers are left as
    // ApplyPointers set them.
    if (channel && GetFill() != ThresholdFill) {
        // Plain markers at the thresholds, in the background's colour.
        const struct
        {
            GaugePointerNumber number;
            bool valid;
            float threshold;
        } markers[] = {{MinThresholdMarker, channel->IsMinThresholdValid(), channel->GetMinThreshold()},
                       {MaxThresholdMarker, channel->IsMaxThresholdValid(), channel->GetMaxThreshold()}};
        for (const auto& marker : markers) {
            if (!marker.valid)
                continue;
            CGaugePointer& pointer = face.Pointer(marker.number);
            // A line pointer with no fill is drawn by CLinearGauge as a plain line across the
            // track on every paint, not in the cached face.
            pointer.style = LinePointer;
            pointer.fillMode = CGaugePointer::FillNone;
            pointer.pointerColor = GetThemeBackground();
            pointer.value = marker.threshold;
            pointer.visible = true;
        }
    }
    // The face is pushed only once the style and all markers are set.
    PushFace();
}

void CKnobView::ApplyScale()
{
    CGaugeFace& face = Face();
    const COLORREF foreground = GetThemeForeground();
    face.axisColor = foreground;
    face.firstColor = foreground;
    UpdatePointerColour(face);
    face.secondColor = GetThemeBackground();
    face.thirdColor = GetThemeBackground();
    face.labelsColor = foreground;
    face.majorGridColor = foreground;
    face.minorGridColor = GetThemeSecondary();
    face.majorTickColor = foreground;
    // Minor ticks take a contrast colour of the foreground rather than the foreground itself.
    face.minorTickColor = ContrastColor(foreground);
    StyleRangeMarkers(face, NeedlePointer);
    PushFace();
}

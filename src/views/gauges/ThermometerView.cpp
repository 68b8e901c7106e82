/*
 * Draws a parameter as a thermometer: a control gauge with a vertical sliding pointer whose
 * control is a linear gauge of the thermometer family. Styles are checked and the face laid out by
 * the shared thermometer helpers, and the face's pointers and colours are set from the theme
 * before being pushed to the control.
 */
#include "views/gauges/ThermometerView.h"

#include "data/ParamDescriptor.h"
#include "views/gauges/GaugeSettings.h"
#include "views/gauges/GaugeStyles.h"
#include "views/gauges/LinearGauge.h"

CThermometerView::CThermometerView(QWidget* parent) : CControlGaugeView(parent, VerticalPointerSlide)
{
    Create();
}

int CThermometerView::CheckStyle(int style) const
{
    return CheckThermometerStyle(style);
}

QWidget* CThermometerView::MakeControl(int, QWidget* present)
{
    // The index is not used; no new control is made when the present one is already a linear
    // gauge.
    if (qobject_cast<CLinearGauge*>(present))
        return nullptr;
    return new CLinearGauge(CLinearGauge::ThermometerFamily, this);
}

int CThermometerView::GetPointerStyle() const
{
    // A normal fill is drawn as a bar, any other fill as a triangle.
    return GetFill() == NormalFill ? BarPointer : TrianglePointer;
}

ControlGaugeLayout CThermometerView::Layout(QSize size) const
{
    const CParamDescriptor* channel = GetDescriptor();
    // Room for units is kept when there is no descriptor yet, and otherwise only when the channel
    // has units.
    const bool withUnits = !channel || !channel->GetUnits().empty();
    return LayoutThermometer(size, GetFontScale(), IsHorizontalThermometerStyle(GetStyle()), withUnits);
}

void CThermometerView::ApplyTheme()
{
    CGaugeFace& face = Face();
    face.style = GetStyle();
    ApplyPointers(face);
    // Range markers are drawn as triangle pointers.
    StyleRangeMarkers(face, TrianglePointer);
    PushFace();
}

void CThermometerView::ApplyScale()
{
    CGaugeFace& face = Face();
    const COLORREF foreground = GetThemeForeground();
    face.firstColor = GetThemeSecondary();
    face.secondColor = GetThemeBackground();
    face.axisColor = foreground;
    face.majorGridColor = foreground;
    face.minorGridColor = GetThemeFill();
    face.majorTickColor = foreground;
    face.minorTickColor = GetThemeFill();
    face.thirdColor = foreground;
    face.labelsColor = foreground;
    UpdatePointerColour(face);
    PushFace();
}

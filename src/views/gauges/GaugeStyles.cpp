/*
 * Lists the styles each kind of gauge offers and checks stored values against those lists. Each
 * list is a function-local static, built on first use and returned by reference. Membership is
 * tested by a linear search, and a miss falls back to the kind's default style.
 */
#include "views/gauges/GaugeStyles.h"

#include "views/gauges/GaugeFace.h"

#include <algorithm>

namespace {

bool Offers(const std::vector<GaugeStyleEntry>& styles, int style)
{
    return std::any_of(styles.begin(), styles.end(),
                       [style](const GaugeStyleEntry& entry) { return entry.style == style; });
}

} // namespace

const std::vector<GaugeStyleEntry>& KnobStyles()
{
    // The entries keep the order the styles are offered in. The flag marks the two horizontal
    // scales.
    static const std::vector<GaugeStyleEntry> styles = {
        {RoundDial, "Round Dial Gauge", false},
        {HorizontalTopScale, "Horizontal Top Gauge", true},
        {VerticalRightScale, "Vertical Right Gauge", false},
        {HorizontalBottomScale, "Horizontal Bottom Gauge", true},
        {VerticalLeftScale, "Vertical Left Gauge", false},
    };
    return styles;
}

const std::vector<GaugeStyleEntry>& ThermometerStyles()
{
    static const std::vector<GaugeStyleEntry> styles = {
        {VerticalSlide, "Vertical Slide", false},
        {HorizontalSlide, "Horizontal Slide", true},
        {VerticalPointerSlide, "Vertical Pointer Slide", false},
        {HorizontalPointerSlide, "Horizontal Pointer Slide", true},
        {VerticalBar, "Vertical Bar", false},
        {HorizontalBar, "Horizontal Bar", true},
        {Thermometer, "Thermometer", false},
    };
    return styles;
}

int CheckKnobStyle(int style)
{
    // A thermometer's VerticalSlide is 0, which is no knob style, so it yields RoundDial.
    return Offers(KnobStyles(), style) ? style : RoundDial;
}

int CheckThermometerStyle(int style)
{
    // The values missing from the enum, such as 4, 5 or 8, yield VerticalPointerSlide.
    return Offers(ThermometerStyles(), style) ? style : VerticalPointerSlide;
}

int CheckGaugeFill(int fill)
{
    // NoFill and ThresholdFill pass through, and every other value, out-of-range ones included,
    // becomes NormalFill.
    return fill == NoFill || fill == ThresholdFill ? fill : NormalFill;
}

bool IsHorizontalThermometerStyle(int style)
{
    return style == HorizontalSlide || style == HorizontalPointerSlide || style == HorizontalBar;
}

/*
 * Turns a gauge's fill mode, the theme and its parameter into the colours of the face's pointers
 * and threshold zones. Every theme lookup goes through ThemeOf, so an index outside the table
 * reads entry 0. A theme has parameter colours when either of its light or dark flags is set.
 * SetThresholdZones always clears both threshold markers before it sets any.
 */
#include "views/gauges/GaugePointerColours.h"

#include "data/ParamDescriptor.h"
#include "views/gauges/GaugeSettings.h"

namespace {

const COLORREF kRedFill = MakeColorRef(255, 0, 0);
const COLORREF kLightGreenPointer = MakeColorRef(127, 255, 127);

const GaugeTheme& ThemeOf(int theme)
{
    // The fallback is table entry 0, not the settings' default theme.
    return GaugeThemeTable[theme >= 0 && theme < kGaugeThemeCount ? theme : 0];
}

bool HasParamColours(const GaugeTheme& theme)
{
    return theme.paramColorsOnLight != 0 || theme.paramColorsOnDark != 0;
}

} // namespace

void SetPointerColour(CGaugePointer& pointer, int fill, int theme, COLORREF c)
{
    switch (fill) {
    case NoFill: pointer.pointerColor = c; break;
    case NormalFill: {
        pointer.fillMode = CGaugePointer::FillFromMinimum;
        const GaugeTheme& colours = ThemeOf(theme);
        // Green on Black is tested before the parameter colours, so it ignores c entirely.
        if (theme == kGreenOnBlackTheme) {
            pointer.fillColor = kRedFill;
            pointer.pointerColor = kLightGreenPointer;
        } else if (HasParamColours(colours)) {
            pointer.fillColor = c;
            pointer.pointerColor = c;
        } else {
            pointer.fillColor = colours.fillColor;
            pointer.pointerColor = colours.foreground;
        }
        break;
    }
    // Threshold fill and any unknown mode leave the pointer untouched.
    default: break;
    }
}

COLORREF BasePointerColour(const CParamDescriptor& channel, int theme)
{
    const GaugeTheme& colours = ThemeOf(theme);
    return HasParamColours(colours) ? channel.GetColor() : colours.foreground;
}

COLORREF ValuePointerColour(const CParamDescriptor& channel, double value, int theme)
{
    const GaugeTheme& colours = ThemeOf(theme);
    if (!HasParamColours(colours))
        return colours.foreground;
    COLORREF c = channel.GetColor();
    // Both tests run in turn, so when a value meets both thresholds the maximum's colour wins.
    // With a minimum threshold of 10, a maximum threshold of 5 and a value of 7, the result is the
    // maximum threshold's colour.
    if (channel.IsMinThresholdValid() && channel.GetMinThreshold() >= value)
        c = channel.GetMinThresholdColor();
    if (channel.IsMaxThresholdValid() && channel.GetMaxThreshold() <= value)
        c = channel.GetMaxThresholdColor();
    return c;
}

void SetThresholdZones(CGaugeFace& face, const CParamDescriptor& channel, int fill)
{
    // The reset comes first so that leaving threshold fill removes zones set by an earlier call.
    face.ResetPointer(MinThresholdMarker);
    face.ResetPointer(MaxThresholdMarker);
    if (fill != ThresholdFill)
        return;
    if (channel.IsMinThresholdValid()) {
        CGaugePointer& zone = face.Pointer(MinThresholdMarker);
        zone.visible = true;
        zone.value = channel.GetMinThreshold();
        zone.fillMode = CGaugePointer::FillFromMinimum;
        zone.fillColor = channel.GetMinThresholdColor();
    }
    if (channel.IsMaxThresholdValid()) {
        CGaugePointer& zone = face.Pointer(MaxThresholdMarker);
        zone.visible = true;
        zone.value = channel.GetMaxThreshold();
        zone.fillMode = CGaugePointer::FillToMaximum;
        zone.fillColor = channel.GetMaxThresholdColor();
    }
}

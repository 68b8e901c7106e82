#pragma once
// The colours of a gauge's value pointer and of its fill, by the gauge's fill mode and the
// theme: a gauge shows its parameter's colour only in the themes that ask for parameter
// colours, and there a value at or beyond a threshold takes the threshold's colour.
#include "data/ColorRef.h"
#include "views/gauges/GaugeFace.h"

class CParamDescriptor;

// Gives the pointer the colour c as the fill mode wants it: the pointer alone without fill; with
// normal fill a fill from the scale's minimum, coloured by the theme; with threshold fill the
// pointer keeps the colours it has.
void SetPointerColour(CGaugePointer& pointer, int fill, int theme, COLORREF c);

// The colour the value pointer starts with: the parameter's, or the theme's foreground in a
// theme without parameter colours.
COLORREF BasePointerColour(const CParamDescriptor& channel, int theme);

// The colour of the value pointer for the value it shows: in a theme with parameter colours the
// parameter's, the minimum threshold's at or below a valid minimum threshold and the maximum
// threshold's at or above a valid maximum threshold (the maximum winning when both hold); in any
// other theme the foreground.
COLORREF ValuePointerColour(const CParamDescriptor& channel, double value, int theme);

// The threshold markers of a gauge: with threshold fill, zones from the scale's minimum up to a
// valid minimum threshold and from a valid maximum threshold up to the maximum, in the
// thresholds' colours; otherwise none.
void SetThresholdZones(CGaugeFace& face, const CParamDescriptor& channel, int fill);

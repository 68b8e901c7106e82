#pragma once
// Colours of parameters, thresholds and states as files store them: 32-bit values 0x00BBGGRR.
#include <cstdint>

using COLORREF = uint32_t;

constexpr COLORREF MakeColorRef(uint8_t red, uint8_t green, uint8_t blue)
{
    return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}
constexpr uint8_t RedOf(COLORREF color)
{
    return static_cast<uint8_t>(color);
}
constexpr uint8_t GreenOf(COLORREF color)
{
    return static_cast<uint8_t>(color >> 8);
}
constexpr uint8_t BlueOf(COLORREF color)
{
    return static_cast<uint8_t>(color >> 16);
}

// Each channel at two thirds: the default colour of a minimum threshold.
COLORREF DarkenColor(COLORREF color);
// Each channel raised by a third, at most 255: the default colour of a maximum threshold.
COLORREF LightenColor(COLORREF color);
// The complement of the colour: the default colour of the "off" state.
COLORREF ComplementColor(COLORREF color);
// Each channel divided by 3: the chart's minor grid colour.
COLORREF ThirdColor(COLORREF color);
// A companion that stands out against the colour: a dark colour (channel sum below 382) lighter
// by 64 in each channel, a light one darker by 64, within 0 to 255. Gauges and their panel
// take it of the theme's background.
COLORREF ContrastColor(COLORREF color);

// How far two colours stand apart in brightness: their relative luminances (sRGB), each plus
// 0.05, the lighter over the darker. 1 for colours of equal brightness, 21 for black and white.
double ContrastRatio(COLORREF a, COLORREF b);
// The least contrast at which large text stays readable on its background.
constexpr double kReadableContrast = 3.0;
// The wanted colour when text in it can be read on the background (kReadableContrast or more),
// else black or white, whichever stands out more: a parameter's colour can be anything.
COLORREF ReadableOn(COLORREF wanted, COLORREF background);

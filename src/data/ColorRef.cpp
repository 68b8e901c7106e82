#include "data/ColorRef.h"

#include <algorithm>

COLORREF DarkenColor(COLORREF color)
{
    auto darken = [](uint8_t channel) { return static_cast<uint8_t>(channel * 2 / 3); };
    return MakeColorRef(darken(RedOf(color)), darken(GreenOf(color)), darken(BlueOf(color)));
}

COLORREF LightenColor(COLORREF color)
{
    auto lighten = [](uint8_t channel) { return static_cast<uint8_t>(std::min(channel + channel / 3, 255)); };
    return MakeColorRef(lighten(RedOf(color)), lighten(GreenOf(color)), lighten(BlueOf(color)));
}

COLORREF ComplementColor(COLORREF color)
{
    return ~color & 0x00FFFFFFu;
}

COLORREF ThirdColor(COLORREF color)
{
    return MakeColorRef(RedOf(color) / 3, GreenOf(color) / 3, BlueOf(color) / 3);
}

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

COLORREF ContrastColor(COLORREF color)
{
    const int sum = RedOf(color) + GreenOf(color) + BlueOf(color);
    const bool dark = sum < 382;
    auto move = [dark](uint8_t channel) {
        return static_cast<uint8_t>(dark ? std::min(channel + 64, 255) : std::max(channel - 64, 0));
    };
    return MakeColorRef(move(RedOf(color)), move(GreenOf(color)), move(BlueOf(color)));
}

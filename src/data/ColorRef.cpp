#include "data/ColorRef.h"

#include <algorithm>
#include <cmath>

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

namespace {

double Luminance(COLORREF color)
{
    auto linear = [](uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(RedOf(color)) + 0.7152 * linear(GreenOf(color)) + 0.0722 * linear(BlueOf(color));
}

} // namespace

double ContrastRatio(COLORREF a, COLORREF b)
{
    const double la = Luminance(a) + 0.05;
    const double lb = Luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

COLORREF ReadableOn(COLORREF wanted, COLORREF background)
{
    if (ContrastRatio(wanted, background) >= kReadableContrast)
        return wanted;
    const COLORREF black = MakeColorRef(0, 0, 0);
    const COLORREF white = MakeColorRef(255, 255, 255);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

#include "data/ColorPalette.h"

#include "data/ParamAddressBase.h"

namespace {

// 32 intensity patterns; each gives three palette entries by rotating it through the channels.
const uint8_t kPatterns[32][3] = {
    {255, 0, 0},   {255, 255, 0},  {255, 127, 0},   {255, 0, 127},   {255, 127, 127}, {255, 255, 127},
    {191, 0, 0},   {191, 191, 0},  {191, 63, 0},    {191, 0, 63},    {255, 63, 63},   {255, 255, 63},
    {191, 63, 63}, {191, 191, 63}, {255, 191, 127}, {255, 127, 191}, {255, 191, 191}, {255, 255, 191},
    {127, 63, 63}, {127, 127, 63}, {255, 63, 0},    {255, 0, 63},    {191, 127, 127}, {191, 191, 127},
    {191, 127, 0}, {191, 0, 127},  {255, 127, 63},  {255, 63, 63},   {191, 127, 63},  {191, 63, 127},
    {255, 191, 0}, {255, 0, 191},
};

} // namespace

const CColorPalette DefaultColorPalette;

CColorPalette::CColorPalette() : m_colors()
{
    for (size_t k = 0; k < 32; ++k) {
        const uint8_t p = kPatterns[k][0], q = kPatterns[k][1], s = kPatterns[k][2];
        m_colors[3 * k] = MakeColorRef(p, q, s);
        m_colors[3 * k + 1] = MakeColorRef(s, p, q);
        m_colors[3 * k + 2] = MakeColorRef(q, s, p);
    }
}

COLORREF DefaultColorOf(const CParamAddressBase* address)
{
    return DefaultColorPalette.GetColor(address ? address->GetAddress32() % CColorPalette::kCount : 0);
}

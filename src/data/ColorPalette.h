#pragma once
// The 96 default colours parameters are drawn in. A parameter takes the colour of its 32-bit
// address modulo 96, so it keeps its colour from log to log.
#include "data/ColorRef.h"

#include <cstddef>

class CParamAddressBase;

class CColorPalette
{
public:
    static constexpr size_t kCount = 96;

    CColorPalette();
    size_t GetCount() const { return kCount; }
    // The entry of that index; indexes past the end wrap around.
    COLORREF GetColor(size_t index) const { return m_colors[index % kCount]; }

private:
    COLORREF m_colors[kCount];
};

extern const CColorPalette DefaultColorPalette;

// The palette colour of the address: entry (32-bit address mod 96); entry 0 without address.
COLORREF DefaultColorOf(const CParamAddressBase* address);

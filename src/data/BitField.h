#pragma once
// Bit positions and widths come from the parameter database; these helpers keep shifts of
// any size defined, so a malformed row gives a plain value instead of undefined behaviour.
#include <cstdint>
#include <cstring>

// The value shifted right by that many bits, keeping its sign; no shift for a count below 1.
inline int64_t ShiftRightKeepingSign(int64_t value, int32_t bits)
{
    if (bits <= 0)
        return value;
    return value >> (bits < 63 ? bits : 63);
}

// The lowest count bits set: 0 for a count below 1, every bit from 64 on.
inline int64_t LowBitsMask(int32_t count)
{
    if (count <= 0)
        return 0;
    if (count >= 64)
        return -1;
    return static_cast<int64_t>((uint64_t(1) << count) - 1);
}

// The low 32 bits of a raw value read as the single-precision number they encode.
inline float LowWordAsFloat(int64_t raw)
{
    const uint32_t bits = static_cast<uint32_t>(raw);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

#pragma once
// A recorded sample as a channel stores it: the time and the raw bytes, nothing converted, in
// 12 bytes. Values and texts are converted from it whenever they are asked for, so a change of
// display units changes every value without touching what was recorded.
#include "data/ParamValue.h"
#include "util/PooledAllocator.h"

#include <cstdint>
#include <cstring>
#include <deque>

class CStoredSample
{
public:
    explicit CStoredSample(const CParamValue& sample);

    // The sample as it was recorded: time and raw bytes, unconverted (a raw float as number).
    CParamValue ToValue() const;
    uint32_t GetTime() const { return m_timeMs; }
    void SetTime(uint32_t timeMs) { m_timeMs = timeMs; }
    uint8_t GetRawCount() const { return m_format & kCountBits; }
    // The same raw bytes, byte count and form, whatever the times: the same converted value.
    bool HasSameRaw(const CStoredSample& other) const
    {
        return m_format == other.m_format && std::memcmp(m_raw, other.m_raw, sizeof m_raw) == 0;
    }
    // Every other count than the four bytes of a float makes the bytes a raw number.
    void SetRawCount(uint8_t count);

private:
    static constexpr uint8_t kCountBits = 0x07;
    static constexpr uint8_t kRawFloatBit = 0x80;

    uint32_t m_timeMs;
    uint8_t m_raw[CParamValue::kMaxRawBytes];
    uint8_t m_format; // raw byte count, and whether the raw bytes hold a float
};

// The samples of a channel in the order they were taken, in blocks of the program's pool.
using CStoredSamples = std::deque<CStoredSample, CPooledAllocator<CStoredSample>>;

#include "data/StoredSample.h"

#include "data/BitField.h"

#include <algorithm>
#include <cstring>

static_assert(sizeof(CStoredSample) <= 12, "a stored sample takes at most 12 bytes");

CStoredSample::CStoredSample(const CParamValue& sample) : m_timeMs(sample.GetTime())
{
    std::memcpy(m_raw, sample.GetRawBytes(), sizeof m_raw);
    m_format = static_cast<uint8_t>(sample.GetRawCount() | (sample.IsRawFloat() ? kRawFloatBit : 0));
}

void CStoredSample::SetRawCount(uint8_t count)
{
    const uint8_t kept = std::min(count, CParamValue::kMaxRawBytes);
    // Cut or widened, the bytes are no float any more: what remains of them is the raw number.
    const uint8_t form = kept == CParamValue::kFloatBytes ? (m_format & kRawFloatBit) : 0;
    m_format = static_cast<uint8_t>(form | kept);
}

CParamValue CStoredSample::ToValue() const
{
    CParamValue value;
    value.SetRaw(m_raw, CParamValue::kMaxRawBytes);
    value.SetRawCount(GetRawCount());
    if (m_format & kRawFloatBit) {
        value.SetRawFloat(LowWordAsFloat(static_cast<int64_t>(value.GetRawValue())));
        value.SetRawCount(GetRawCount());
    }
    value.SetTime(m_timeMs);
    return value;
}

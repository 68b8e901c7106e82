#include "data/LogDataStage.h"

#include <tinyxml.h>

namespace {

// Below this many samples every sample is converted for the range; a channel with more keeps a
// bit per raw value below 2^16.
const size_t kCountedFrom = 4096;
const uint64_t kDistinctValues = 1u << 16;

void SetBit(std::vector<uint64_t>& bits, uint64_t value)
{
    bits[value / 64] |= uint64_t(1) << (value % 64);
}

} // namespace

CStagedChannel::CStagedChannel() = default;
CStagedChannel::~CStagedChannel() = default;

void CStagedChannel::NoteDistinct(const CParamValue& sample)
{
    if (!distinctKnown)
        return;
    const uint64_t raw = sample.GetRawValue();
    if (sample.IsRawFloat() || raw >= kDistinctValues || (samples.size() > 1 && sample.GetRawCount() != rawCount)) {
        distinctKnown = false;
        distinctRaws.clear();
        distinctRaws.shrink_to_fit();
        return;
    }
    rawCount = sample.GetRawCount();
    if (!distinctRaws.empty()) {
        SetBit(distinctRaws, raw);
    } else if (samples.size() >= kCountedFrom) {
        distinctRaws.assign(kDistinctValues / 64, 0);
        for (const CStoredSample& stored : samples)
            SetBit(distinctRaws, stored.ToValue().GetRawValue());
    }
}

bool CStagedChannel::GetDistinct(std::vector<uint32_t>& distinct) const
{
    if (!distinctKnown || distinctRaws.empty())
        return false;
    size_t count = 0;
    for (const uint64_t word : distinctRaws)
        count += static_cast<size_t>(__builtin_popcountll(word));
    distinct.reserve(count);
    for (size_t word = 0; word < distinctRaws.size(); ++word) {
        for (uint64_t bits = distinctRaws[word]; bits != 0; bits &= bits - 1)
            distinct.push_back(static_cast<uint32_t>(word * 64 + static_cast<size_t>(__builtin_ctzll(bits))));
    }
    return true;
}

CLogDataStage::CLogDataStage() = default;
CLogDataStage::~CLogDataStage() = default;

#pragma once
// The sample times of a channel, in order: what a test compares to see samples kept or moved.
#include "data/ParamDescriptor.h"

#include <cstdint>
#include <vector>

inline std::vector<uint32_t> Times(const CParamDescriptor& channel)
{
    std::vector<uint32_t> times;
    for (int32_t i = 0; i < channel.GetCount(); ++i)
        times.push_back(channel.GetSample(i).GetTime());
    return times;
}

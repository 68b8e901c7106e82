#pragma once
// The recorded channels the view benchmarks draw: each of a made-up two-byte record whose raw
// values follow a wave, one sample every few milliseconds.
#include "data/FakeConverterSource.h"
#include "data/LogData.h"
#include "data/ParamDescriptor.h"
#include "data/PidAddress.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <string>

// Adds the channel of record `line + 1` at `pid`, its value raw × scale in `units`, with
// `samples` raw values wave(index) stepMs apart, and gives its address. The records live as
// long as the log.
inline CPidAddress AddWaveChannel(CLogData& log, FakeConverterSource& source, std::deque<CPidRecord>& records, int line,
                                  uint32_t pid, float scale, int samples, uint32_t stepMs,
                                  const std::function<double(int)>& wave, const std::string& units = "units")
{
    source.AddScaling(line + 1, 1.0f, scale, 0.0f, units);
    source.AddLink(line + 1, line + 1, 0);
    records.push_back(MakeRecord(source, line + 1, pid));
    records.back().SetSize(2);
    CPidAddress address;
    address.SetAddress64(pid);
    address.SetPidRecord(&records.back());
    CParamDescriptor* channel = log.FindOrAddParam(address);
    for (int index = 0; index < samples; ++index) {
        CParamValue sample;
        sample.SetRawValue(static_cast<uint16_t>(std::clamp(wave(index), 0.0, 65535.0)), 2);
        sample.SetTime(static_cast<uint32_t>(index) * stepMs);
        channel->AppendSample(sample);
    }
    channel->ComputeRange();
    return address;
}

#pragma once
// The program's end of a link to the emulated tuner, with time-outs short enough that failure
// cases take milliseconds.
#include "EmulatedTuner.h"
#include "LinkTestSupport.h"
#include "QuickDriverTimings.h"
#include "comm/SlipComm.h"

#include <memory>

// The program's framing patience in the tests: a silent tuner costs about half a second, and a
// busy machine still answers in time.
inline rslip_settings QuickProgramFraming()
{
    rslip_settings settings;
    settings.byte_timeout_ms = 250;
    settings.tries_per_chunk = 3;
    settings.receiver_failure_limit = 2;
    return settings;
}

inline ToolSimConfig QuickTunerConfig(ToolSimConfig::Kind kind = ToolSimConfig::Kind::XmlTool)
{
    ToolSimConfig config;
    config.kind = kind;
    config.secret = TestSecret();
    config.link.byte_timeout_ms = 300;
    config.link.tries_per_chunk = 5;
    config.link.receiver_failure_limit = 3;
    config.streamIntervalMs = 5;
    config.blockAnswerTimeoutMs = 1000;
    return config;
}

// An emulated tuner and the program's open link to it.
struct TunerLink
{
    explicit TunerLink(ToolSimConfig config = QuickTunerConfig(), rslip_settings framing = QuickProgramFraming(),
                       LinkLimits limits = LinkLimits())
        : tuner(config)
    {
        started = tuner.Start();
        link = std::make_unique<CSlipComm>(
            TestSecret(), std::make_unique<CBufferedSerialDriver>(tuner.GetPortPath(), true, QuickDriverTimings()),
            framing, limits);
        opened = started && link->Open() == 0;
    }

    CEmulatedTuner tuner;
    std::unique_ptr<CSlipComm> link;
    bool started = false;
    bool opened = false;
};

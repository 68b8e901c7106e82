#pragma once
// A serial driver's patience in the tests: what fails, fails within half a second.
#include "comm/BufferedSerialDriver.h"

inline SerialDriverTimings QuickDriverTimings()
{
    SerialDriverTimings timings;
    timings.queueGiveUpMs = 500;
    timings.queueRetryMs = 10;
    timings.flushWaitMs = 500;
    timings.joinMs = 1000;
    return timings;
}

#pragma once
// The driver of the maker's USB unit, which the system presents as a serial port: a serial
// driver whose reads wait 5 seconds longer, because the unit answers more slowly.
#include "comm/BufferedSerialDriver.h"

const uint32_t kKelsaExtraWaitMs = 5000;

class CKelsaDriver : public CBufferedSerialDriver
{
public:
    CKelsaDriver(std::string devicePath, bool fast, SerialDriverTimings timings = SerialDriverTimings(),
                 uint32_t extraWaitMs = kKelsaExtraWaitMs);

    int ReadByte(uint8_t& byte, uint32_t timeoutMs) override;

private:
    uint32_t m_extraWaitMs;
};

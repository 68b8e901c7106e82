#include "comm/KelsaDriver.h"

CKelsaDriver::CKelsaDriver(std::string devicePath, bool fast, SerialDriverTimings timings, uint32_t extraWaitMs)
    : CBufferedSerialDriver(std::move(devicePath), fast, timings)
    , m_extraWaitMs(extraWaitMs)
{
}

int CKelsaDriver::ReadByte(uint8_t& byte, uint32_t timeoutMs)
{
    return CBufferedSerialDriver::ReadByte(byte, timeoutMs + m_extraWaitMs);
}

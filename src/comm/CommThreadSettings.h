#pragma once
// What the communications thread is given at its start. The user's link settings come from the
// UI, which reads its settings store (the core reads none); the serial speed is the global
// g_HighSpeedSerial, set before each start. Every wait of the thread is a setting: the defaults
// are the tuner's, and tests shorten them so that failures take milliseconds.
#include "comm/BufferedSerialDriver.h"
#include "comm/KelsaDriver.h"
#include "comm/RslipContext.h"
#include "comm/SerialPortSource.h"
#include "comm/ToolCommand.h"

#include <cstdint>
#include <string>
#include <vector>

struct CommThreadTimings
{
    uint32_t searchPauseMs = 50; // between search passes, and between passes without remote control
    uint32_t portPauseMs = 1; // between the ports of a pass
    uint32_t baudCheckTimeoutMs = 2000; // the USB unit's driver waits usbUnitExtraWaitMs longer
    uint32_t usbUnitExtraWaitMs = kKelsaExtraWaitMs;
    ModeEntryTimings modeEntry; // the remote-control request
    uint32_t binaryHandshakeByteMs = 3000; // each answer of the legacy tool's handshake
    uint32_t idleStatusCheckMs = 4000; // "get_status" after this long without a command
    uint32_t oldProtocolPauseMs = 10000; // the firmware warning stays this long before a new search
    uint32_t vehicleReadyPauseMs = 200;
    uint32_t softErrorPauseMs = 100;
    // The exit request of a shut-down ends after this long, whatever the framing's patience: the
    // thread holds its lock meanwhile, and it is no longer than the lock is held for one port
    // test through the USB unit (the baud check's 2 s and the unit's 5 s).
    uint32_t farewellLimitMs = 7000;
    // An exit lets a live-data stream end as the tuner ends it: it halts the stream up to this
    // many times, this far apart, before it cuts the stream short.
    int streamHaltTries = 10;
    uint32_t streamHaltIntervalMs = 50;
    uint32_t exitWaitMs = 20000; // each of ExitThread's two waits for the thread to end
    rslip_settings framing; // the link's framing patience
    SerialDriverTimings driver;
};

struct CommThreadSettings
{
    // Tried first, in this order, on every pass over all ports (a Bluetooth serial port, an
    // emulated tuner's pseudo-terminal).
    std::vector<std::string> extraDevicePaths;
    // How the maker's USB unit is recognised among the system's ports.
    UsbUnitIdentity usbUnit;
    CommThreadTimings timings;
};

#pragma once
// One packet of the tuner's live-data stream, in its wire form: type, the time since the
// previous packet (16-bit big-endian milliseconds), the data length and up to 255 data bytes.
// On the wire a packet is its first 4 + length bytes; packets follow one another directly.
#include <cstdint>
#include <string>

const uint8_t kIdlePacketType = 0xAA; // the tuner has nothing to send
const uint8_t kClearedPacketType = 0x55;
const size_t kPacketHeaderSize = 4;
const size_t kPacketDataSize = 255;

struct LiveDataPacket
{
    uint8_t type = kClearedPacketType;
    uint8_t timeDelta[2] = {0, 0};
    uint8_t length = 0;
    uint8_t data[kPacketDataSize] = {};

    // All bytes 0, then the cleared type.
    void Clear();
    int ReadTimeDelta() const { return timeDelta[0] << 8 | timeDelta[1]; }
};

static_assert(sizeof(LiveDataPacket) == kPacketHeaderSize + kPacketDataSize, "the packet is its wire form");

// "CMD[ type ] diff[ time ] len[ length ] data" for the event log.
std::string DumpPacket(const LiveDataPacket& packet);

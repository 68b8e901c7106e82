#include "comm/LiveDataPacket.h"

#include "util/TextHelpers.h"

#include <cstring>

void LiveDataPacket::Clear()
{
    std::memset(this, 0, sizeof *this);
    type = kClearedPacketType;
}

std::string DumpPacket(const LiveDataPacket& packet)
{
    return FormatC("CMD[ %2.2X ] diff[ %4.4X ] len[ %2.2X ] %s ", packet.type, packet.ReadTimeDelta(), packet.length,
                   HexDump(packet.data, packet.length).c_str());
}

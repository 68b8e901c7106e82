#pragma once
// The payload sink of the live-data stream: it cuts the bytes into packets (which may span
// several chunks) and appends them to the packet list. Three idle packets in a row mean the
// vehicle has gone quiet: the stream then asks the tuner to halt and reports it.
//
// The communications thread owns one for its whole life (not owned by any command).
#include "comm/InStream.h"
#include "comm/LiveDataPacket.h"

struct rslip_context;
class PacketList;

class CPacketInStream : public CInStream
{
public:
    CPacketInStream(PacketList* packets, rslip_context* link);

    // Empties the packet list: packets the UI has not taken yet belong to the last stream.
    bool Open() override;
    int ConsumeData(const uint8_t* bytes, size_t n) override;
    bool IsPacketStream() const override { return true; }
    bool IsIdle() const override;
    // Sets the link's halt flag: every frame the program sends from now on carries the halt
    // bit, and the tuner ends the stream. Any thread.
    void Halt() override;
    // A stream lasts as long as the user records; the packet list bounds what it keeps.
    uint64_t GetByteLimit() const override { return UINT64_MAX; }

private:
    void PacketComplete(bool* pushed);

    PacketList* m_packets;
    LiveDataPacket m_packet;
    size_t m_received = 0;
    int m_idleCount = 0;
    rslip_context* m_link;
};

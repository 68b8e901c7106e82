#pragma once
// The live-data packets between the communications thread, which appends them as the stream
// brings them, and the UI thread, which takes them on every playback tick. The list has its own
// mutex and a bound: when the UI falls that far behind, newer packets are dropped (and counted)
// instead of letting memory grow without end.
#include "comm/LiveDataPacket.h"
#include "util/NoMfcMutex.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

const size_t kDefaultPacketListCapacity = 65536;

class PacketList
{
public:
    using Callback = std::function<void()>;

    // notify: packets were added; idle: the stream brought only idle packets for too long.
    // Both run on the communications thread.
    PacketList(Callback notify = Callback(), Callback idle = Callback(), size_t capacity = kDefaultPacketListCapacity);

    void Clear();
    // False when the list is full and the packet was dropped.
    bool Push(const LiveDataPacket& packet);
    // The oldest packet; false, with out untouched, when the list is empty.
    bool Pop(LiveDataPacket& out);
    // Every packet at once, oldest first, in place of what out held; false when there was
    // none. One lock for a whole tick's packets, so the stream never waits on a long drain.
    bool TakeAll(std::deque<LiveDataPacket>& out);
    bool IsEmpty();
    size_t GetCount();
    uint64_t GetDroppedCount();

    void PacketNotify();
    void PacketIdle();

private:
    std::deque<LiveDataPacket> m_packets;
    CNoMfcMutex m_mutex;
    Callback m_notify;
    Callback m_idle;
    size_t m_capacity;
    uint64_t m_dropped = 0;
};

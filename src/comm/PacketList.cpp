#include "comm/PacketList.h"

#include "util/EventLog.h"
#include "util/NoMfcLock.h"

PacketList::PacketList(Callback notify, Callback idle, size_t capacity)
    : m_notify(std::move(notify))
    , m_idle(std::move(idle))
    , m_capacity(capacity)
{
}

void PacketList::Clear()
{
    CNoMfcLock lock(m_mutex);
    m_packets.clear();
    m_dropped = 0;
}

bool PacketList::Push(const LiveDataPacket& packet)
{
    CNoMfcLock lock(m_mutex);
    if (m_packets.size() >= m_capacity) {
        if (m_dropped++ == 0)
            g_EventLog.Warning(VLOG_PLACE, "PacketList::Push",
                               "Live-data packet list is full; new packets are dropped.");
        return false;
    }
    m_packets.push_back(packet);
    return true;
}

bool PacketList::Pop(LiveDataPacket& out)
{
    CNoMfcLock lock(m_mutex);
    if (m_packets.empty())
        return false;
    out = m_packets.front();
    m_packets.pop_front();
    return true;
}

bool PacketList::TakeAll(std::deque<LiveDataPacket>& out)
{
    out.clear();
    CNoMfcLock lock(m_mutex);
    out.swap(m_packets);
    return !out.empty();
}

bool PacketList::IsEmpty()
{
    CNoMfcLock lock(m_mutex);
    return m_packets.empty();
}

size_t PacketList::GetCount()
{
    CNoMfcLock lock(m_mutex);
    return m_packets.size();
}

uint64_t PacketList::GetDroppedCount()
{
    CNoMfcLock lock(m_mutex);
    return m_dropped;
}

void PacketList::PacketNotify()
{
    if (m_notify)
        m_notify();
}

void PacketList::PacketIdle()
{
    if (m_idle)
        m_idle();
}

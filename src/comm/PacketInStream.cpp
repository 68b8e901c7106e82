#include "comm/PacketInStream.h"

#include "comm/PacketList.h"
#include "comm/RslipContext.h"
#include "util/EventLog.h"

namespace {

// More idle packets in a row than this mean the stream has nothing left to say.
const int kIdleLimit = 2;

} // namespace

CPacketInStream::CPacketInStream(PacketList* packets, rslip_context* link) : m_packets(packets), m_link(link)
{
    m_packet.Clear();
}

bool CPacketInStream::Open()
{
    if (!m_packets) {
        g_EventLog.Error(VLOG_PLACE, "CPacketInStream::Open", "CPacketInStream::Open called on NULL PacketList");
        return false;
    }
    m_packets->Clear();
    m_packet.Clear();
    m_received = 0;
    m_idleCount = 0;
    m_byteTotal = 0;
    return true;
}

int CPacketInStream::ConsumeData(const uint8_t* bytes, size_t n)
{
    m_byteTotal += n;
    if (!m_packets) {
        g_EventLog.Error(VLOG_PLACE, "CPacketInStream::ConsumeData",
                         "CPacketInStream::ConsumeData called on NULL PacketList");
        return -1;
    }
    bool pushed = false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t byte = bytes[i];
        bool complete = false;
        switch (m_received) {
        case 0: m_packet.type = byte; break;
        case 1: m_packet.timeDelta[0] = byte; break;
        case 2: m_packet.timeDelta[1] = byte; break;
        case 3:
            m_packet.length = byte;
            complete = byte == 0;
            break;
        default:
            m_packet.data[m_received - kPacketHeaderSize] = byte;
            complete = m_received == m_packet.length + kPacketHeaderSize - 1;
            break;
        }
        if (complete)
            PacketComplete(&pushed);
        else
            ++m_received;
    }
    if (pushed)
        m_packets->PacketNotify();
    return 0;
}

void CPacketInStream::PacketComplete(bool* pushed)
{
    m_packets->Push(m_packet);
    *pushed = true;
    if (m_packet.type == kIdlePacketType) {
        ++m_idleCount;
        if (IsIdle()) {
            Halt();
            m_packets->PacketIdle();
        }
    } else {
        m_idleCount = 0;
    }
    m_packet.Clear();
    m_received = 0;
}

bool CPacketInStream::IsIdle() const
{
    return m_idleCount > kIdleLimit;
}

void CPacketInStream::Halt()
{
    if (m_link)
        m_link->halt = true;
}

#include "comm/BlockReceiver.h"

#include "comm/InStream.h"
#include "comm/SlipComm.h"
#include "util/EventLog.h"

namespace {

const uint8_t SOH = 0x01; // a 128-byte block follows
const uint8_t STX = 0x02; // a 1024-byte block follows
const uint8_t EOT = 0x04;
const uint8_t ACK = 0x06;
const uint8_t NAK = 0x15;
const uint8_t CAN = 0x18;

const size_t kShortBlock = 128;
const size_t kLongBlock = 1024;

} // namespace

CBlockReceiver::CBlockReceiver(CSlipComm& link, CInStream& stream, const BlockTransferTimings& timings,
                               const std::atomic<bool>& abort)
    : m_link(link)
    , m_stream(stream)
    , m_timings(timings)
    , m_abort(abort)
    , m_pending(NAK)
    , m_repeatBudget(timings.repeatBudget)
    , m_block(kLongBlock + 1)
{
}

int CBlockReceiver::Run()
{
    while (!m_abort) {
        size_t blockSize = 0;
        switch (AwaitHeader(blockSize)) {
        case Header::Completed: return Finish(kToolSuccess);
        case Header::Cancelled: return Finish(kToolReceiveFailed);
        case Header::Missing: return m_abort ? kToolReceiveFailed : Cancel();
        case Header::Block: break;
        }
        m_pending = -1;
        uint8_t number = 0;
        if (!ReadBlock(blockSize, number)) {
            m_link.ClearRx();
            m_link.WriteByte(NAK);
            continue;
        }
        if (number == m_expected) {
            if (!StoreBlock(blockSize))
                return Cancel();
        } else if (--m_repeatBudget <= 0) {
            return Cancel(); // the tuner keeps sending the same block
        }
        m_link.WriteByte(ACK);
    }
    return kToolReceiveFailed;
}

CBlockReceiver::Header CBlockReceiver::AwaitHeader(size_t& blockSize)
{
    for (int tries = 0; tries < m_timings.headerTries && !m_abort; ++tries) {
        if (m_pending >= 0)
            m_link.WriteByte(static_cast<uint8_t>(m_pending));
        uint8_t header = 0;
        if (m_link.ReadByte(header, m_timings.headerWaitMs) != 0)
            continue;
        if (header == SOH || header == STX) {
            blockSize = header == SOH ? kShortBlock : kLongBlock;
            return Header::Block;
        }
        if (header == EOT)
            return Header::Completed;
        // A cancel counts only when a second one follows.
        if (header == CAN && m_link.ReadByte(header, m_timings.headerWaitMs) == 0 && header == CAN)
            return Header::Cancelled;
    }
    return Header::Missing;
}

bool CBlockReceiver::ReadBlock(size_t blockSize, uint8_t& number)
{
    uint8_t complement = 0;
    bool complete =
        m_link.ReadByte(number, m_timings.byteWaitMs) == 0 && m_link.ReadByte(complement, m_timings.byteWaitMs) == 0;
    for (size_t i = 0; complete && i <= blockSize; ++i) // the data and the checksum
        complete = m_link.ReadByte(m_block[i], m_timings.byteWaitMs) == 0;
    const uint8_t previous = static_cast<uint8_t>(m_expected - 1);
    return complete && complement == (number ^ 0xFF) && (number == m_expected || number == previous) &&
           BlockChecksumOk(false, m_block.data(), blockSize);
}

bool CBlockReceiver::StoreBlock(size_t blockSize)
{
    if (m_stream.GetByteTotal() + blockSize > m_stream.GetByteLimit()) {
        g_EventLog.Error(VLOG_PLACE, "CToolCommand::Receive", "Block transfer longer than the download limit.");
        return false;
    }
    if (m_stream.ConsumeData(m_block.data(), blockSize) != 0)
        return false;
    ++m_expected;
    m_repeatBudget = m_timings.repeatBudget;
    return true;
}

int CBlockReceiver::Finish(int code)
{
    m_link.ClearRx();
    m_link.WriteByte(ACK);
    return code;
}

int CBlockReceiver::Cancel()
{
    m_link.ClearRx();
    for (int n = 0; n < 3; ++n)
        m_link.WriteByte(CAN);
    return kToolReceiveFailed;
}

#pragma once
// The receiving side of a legacy tuner's log upload: numbered blocks of 128 or 1024 bytes with
// an 8-bit checksum, each answered with ACK (stored, or a repeat of the one before) or NAK
// (damaged: send it again), until the tuner ends the upload with EOT. The blocks go to the
// command's in-stream, never beyond its byte limit.
#include "comm/ToolCommand.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class CInStream;
class CSlipComm;

class CBlockReceiver
{
public:
    CBlockReceiver(CSlipComm& link, CInStream& stream, const BlockTransferTimings& timings,
                   const std::atomic<bool>& abort);

    // kToolSuccess when the tuner completed the upload, else kToolReceiveFailed (cancelled by
    // either side, no header within the tries, too many repeats, too long, or aborted).
    int Run();

private:
    enum class Header { Block, Completed, Cancelled, Missing };

    Header AwaitHeader(size_t& blockSize);
    // Reads number, complement, data and checksum; false when the block is damaged or is
    // neither the expected one nor a repeat of the one before.
    bool ReadBlock(size_t blockSize, uint8_t& number);
    // The expected block is stored; false when it would pass the stream's limit.
    bool StoreBlock(size_t blockSize);
    int Finish(int code);
    int Cancel();

    CSlipComm& m_link;
    CInStream& m_stream;
    const BlockTransferTimings& m_timings;
    const std::atomic<bool>& m_abort;
    int m_pending; // sent at each header wait until the first header came; -1 none
    uint8_t m_expected = 1;
    int m_repeatBudget;
    std::vector<uint8_t> m_block;
};

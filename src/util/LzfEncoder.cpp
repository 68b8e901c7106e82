#include "util/LzfEncoder.h"

#include <algorithm>
#include <cstring>

// The steps below are liblzf's compressor as Debian builds it (a table of 2^16 hashes,
// VERY_FAST: two places hashed after each match), taken apart so that it can stop where the
// input received so far ends and go on when more arrives. Every choice it makes depends only on
// bytes it has read, except the longest match near the end of the input: a place is compressed
// only once kLookAhead bytes follow it, or once the input is known to end.
namespace {

const int kHashLog = 16;
const uint32_t kHashSize = uint32_t(1) << kHashLog;
const int kMaxLiteral = 1 << 5;
const uint64_t kMaxOffset = uint64_t(1) << 13;
const unsigned kMaxReference = (1 << 8) + (1 << 3);
// A match is at most kMaxReference bytes long and is looked for two bytes before the end.
const size_t kLookAhead = kMaxReference + 2;
// Small enough that the buffers are used again rather than mapped afresh for each stream.
const size_t kWindowSize = size_t(1) << 16;
// The most the output of a full window can take: a control byte for every kMaxLiteral
// literals, the open run carried over, and a little room.
const size_t kOutputSize = kWindowSize + kWindowSize / kMaxLiteral + 2 * kMaxLiteral + 16;

inline uint32_t First(const uint8_t* p)
{
    return (uint32_t(p[0]) << 8) | p[1];
}

inline uint32_t Next(uint32_t hval, const uint8_t* p)
{
    return (hval << 8) | p[2];
}

inline uint32_t Index(uint32_t hval)
{
    return ((hval >> (3 * 8 - kHashLog)) - hval * 5) & (kHashSize - 1);
}

} // namespace

CLzfEncoder::CLzfEncoder(Sink sink)
    : m_sink(std::move(sink))
    , m_window(new uint8_t[kWindowSize])
    , m_table(new uint32_t[kHashSize]())
    , m_output(new uint8_t[kOutputSize])
{
    // The first literal run opens at once; its control byte comes first.
    m_runStart = 0;
    m_literals = 0;
}

CLzfEncoder::~CLzfEncoder() = default;

void CLzfEncoder::Write(const void* data, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(data);
    m_inputSize += size;
    while (size > 0) {
        const size_t part = std::min(size, kWindowSize - m_fill);
        std::memcpy(m_window.get() + m_fill, in, part);
        m_fill += part;
        in += part;
        size -= part;
        if (m_fill == kWindowSize) {
            Compress(false);
            DropHistory();
        }
    }
}

void CLzfEncoder::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_inputSize == 0)
        return;
    Compress(true);
}

// Compresses from the current place as far as the input allows; with last, to its end.
void CLzfEncoder::Compress(bool last)
{
    const uint8_t* const base = m_window.get();
    const uint64_t windowBase = m_base;
    const uint8_t* const end = base + m_fill;
    const uint8_t* ip = base + (m_position - windowBase);
    uint8_t* const output = m_output.get();
    uint8_t* op = output + m_runStart + static_cast<size_t>(m_literals) + 1;
    int lit = m_literals;
    uint32_t* const table = m_table.get();
    const size_t stop = last ? 3 : kLookAhead;
    if (!m_hvalSet && end - ip >= 2) {
        m_hval = First(ip);
        m_hvalSet = true;
    }
    uint32_t hval = m_hval;

    while (static_cast<size_t>(end - ip) >= stop) {
        hval = Next(hval, ip);
        uint32_t* const slot = table + Index(hval);
        const uint64_t position = windowBase + static_cast<uint64_t>(ip - base);
        const uint64_t refPosition = *slot;
        *slot = static_cast<uint32_t>(position);
        // A reference within reach lies in the window.
        const uint64_t off = position - refPosition - 1;
        const uint8_t* ref = nullptr;
        if (off < kMaxOffset && refPosition > 0) {
            ref = base + (refPosition - windowBase);
            if (ref[2] != ip[2] || ref[0] != ip[0] || ref[1] != ip[1])
                ref = nullptr;
        }
        if (ref) {
            unsigned len = 2;
            unsigned maxlen =
                static_cast<unsigned>(std::min<size_t>(static_cast<size_t>(end - ip) - len, kMaxReference));
            op[-lit - 1] = static_cast<uint8_t>(lit - 1);
            op -= !lit;
            for (;;) {
                if (maxlen > 16) {
                    // As liblzf: sixteen bytes compared before the length is checked again.
                    bool differs = false;
                    for (int i = 0; i < 16 && !differs; ++i) {
                        len++;
                        differs = ref[len] != ip[len];
                    }
                    if (differs)
                        break;
                }
                do
                    len++;
                while (len < maxlen && ref[len] == ip[len]);
                break;
            }
            len -= 2;
            ip++;
            if (len < 7) {
                *op++ = static_cast<uint8_t>((off >> 8) + (len << 5));
            } else {
                *op++ = static_cast<uint8_t>((off >> 8) + (7 << 5));
                *op++ = static_cast<uint8_t>(len - 7);
            }
            *op++ = static_cast<uint8_t>(off);
            lit = 0;
            op++;
            ip += len + 1;
            if (last && end - ip <= 2)
                break;
            // The two places before the next are hashed too.
            ip -= 2;
            hval = First(ip);
            hval = Next(hval, ip);
            table[Index(hval)] = static_cast<uint32_t>(windowBase + static_cast<uint64_t>(ip - base));
            ip++;
            hval = Next(hval, ip);
            table[Index(hval)] = static_cast<uint32_t>(windowBase + static_cast<uint64_t>(ip - base));
            ip++;
        } else {
            lit++;
            *op++ = *ip++;
            if (lit == kMaxLiteral) {
                op[-lit - 1] = static_cast<uint8_t>(lit - 1);
                lit = 0;
                op++;
            }
        }
    }
    m_hval = hval;

    if (last) {
        // lzf_compress checks its room here for the last literals, and gives up without it.
        const uint64_t needed = m_outputSize + static_cast<uint64_t>(op - output) + 3;
        m_fits = needed <= m_inputSize;
        while (ip < end) {
            lit++;
            *op++ = *ip++;
            if (lit == kMaxLiteral) {
                op[-lit - 1] = static_cast<uint8_t>(lit - 1);
                lit = 0;
                op++;
            }
        }
        op[-lit - 1] = static_cast<uint8_t>(lit - 1);
        op -= !lit;
        lit = 0;
    }
    m_position = windowBase + static_cast<uint64_t>(ip - base);
    m_literals = lit;
    m_runStart = static_cast<size_t>(op - output) - (last ? 0 : static_cast<size_t>(lit) + 1);
    Flush(op);
}

// Hands on the output up to the open literal run, whose control byte is not known yet, and
// moves that run to the front.
void CLzfEncoder::Flush(uint8_t* op)
{
    uint8_t* const output = m_output.get();
    if (m_runStart > 0) {
        m_sink(output, m_runStart);
        m_outputSize += m_runStart;
    }
    const size_t open = static_cast<size_t>(op - output) - m_runStart;
    std::memmove(output, output + m_runStart, open);
    m_runStart = 0;
}

// Keeps the bytes a reference from the current place may reach, and those not compressed yet.
void CLzfEncoder::DropHistory()
{
    const uint64_t keepFrom = m_position > kMaxOffset ? std::max(m_base, m_position - kMaxOffset) : m_base;
    const size_t dropped = static_cast<size_t>(keepFrom - m_base);
    std::memmove(m_window.get(), m_window.get() + dropped, m_fill - dropped);
    m_fill -= dropped;
    m_base = keepFrom;
}

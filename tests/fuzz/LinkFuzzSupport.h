#pragma once
// The tuner's side of the link for the fuzz targets: a byte driver whose incoming line holds
// an input, the link secret from the program's key file, and the wire bytes of a whole message
// made with the program's own frame writer.
#include "FuzzSupport.h"
#include "comm/Driver.h"
#include "comm/LinkSecret.h"
#include "comm/RslipFrame.h"

#include <algorithm>
#include <cstring>
#include <vector>

// A line on which every byte of the input has been sent. A byte arrives when it is read, so a
// purge finds nothing pending; once the line is drained, reads fail at once and nobody waits.
// What the program sends goes nowhere.
class CMemoryLineDriver : public CDriver
{
public:
    CMemoryLineDriver(const uint8_t* data, size_t size) : m_bytes(data, data + size) {}

    bool IsDrained() const { return m_position == m_bytes.size(); }

    int Open() override
    {
        m_open = true;
        return 0;
    }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    int Write(const uint8_t*, size_t) override { return 0; }
    int WriteByte(uint8_t) override { return 0; }
    int Read(uint8_t* buffer, size_t n, uint32_t) override
    {
        const size_t count = std::min(n, m_bytes.size() - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return count == n ? 0 : -1;
    }
    int ReadByte(uint8_t& byte, uint32_t timeoutMs) override { return Read(&byte, 1, timeoutMs); }
    int Flush() override { return 0; }
    int ClearRx() override { return 0; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
    bool m_open = false;
};

inline LinkSecret ProgramLinkSecret()
{
    LinkSecret secret{};
    std::string error;
    if (!LoadLinkSecret(ProgramDataFolder() + "velmora.keys", secret, error))
        StopFuzzing("link secret: " + error);
    return secret;
}

namespace link_fuzz_detail {

inline int AppendToWire(rslip_context* context, uint8_t byte)
{
    static_cast<std::vector<uint8_t>*>(context->user)->push_back(byte);
    return 0;
}

inline int NoByte(rslip_context*, int)
{
    return -1;
}

// Salts follow from the bytes written so far, so the same message always makes the same wire.
inline int PlaceRandom(rslip_context* context, uint8_t* out, size_t count)
{
    const size_t written = static_cast<std::vector<uint8_t>*>(context->user)->size();
    for (size_t n = 0; n < count; ++n)
        out[n] = static_cast<uint8_t>(written + n + 1);
    return 0;
}

} // namespace link_fuzz_detail

// The wire bytes of one message as a tuner sends it when every chunk is acknowledged at once:
// chunks of at most chunkBytes message bytes behind their header (transfer id, sequence from
// 0), then the empty frame that ends the message.
inline std::vector<uint8_t> FrameMessage(const LinkSecret& secret, const uint8_t* message, size_t size,
                                         size_t chunkBytes = RSLIP_CHUNK_DATA_LIMIT)
{
    std::vector<uint8_t> wire;
    rslip_context context;
    if (rslip_init(&context, &link_fuzz_detail::AppendToWire, &link_fuzz_detail::NoByte, &wire, secret) != 0)
        StopFuzzing("rslip_init");
    context.random_hook = &link_fuzz_detail::PlaceRandom;
    const uint32_t transferId = 0x46555A5A;
    std::vector<uint8_t> chunk(RSLIP_CHUNK_HEADER_SIZE);
    rslip_write_u32(chunk.data(), transferId);
    uint32_t sequence = 0;
    for (size_t offset = 0; offset < size; offset += chunkBytes, ++sequence) {
        const size_t length = std::min(chunkBytes, size - offset);
        rslip_write_u32(chunk.data() + 4, sequence);
        chunk.resize(RSLIP_CHUNK_HEADER_SIZE);
        chunk.insert(chunk.end(), message + offset, message + offset + length);
        rslip_write_frame(&context, chunk.data(), chunk.size(), 0);
    }
    rslip_write_frame(&context, nullptr, 0, 0);
    rslip_free(&context);
    return wire;
}

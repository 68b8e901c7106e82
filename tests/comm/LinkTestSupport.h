#pragma once
// In-memory byte lines and link ends for driving both sides of the framed link in tests.
// A link end waits on its incoming line for at most the context's byte time-out; a scripted
// peer answers from the after-frame hook, or during a wait (an answer that arrives late).
#include "comm/RslipFrame.h"
#include "comm/RslipStream.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The key every test link uses: bytes 0x10 to 0x27.
inline std::array<uint8_t, RSLIP_SECRET_SIZE> TestSecret()
{
    std::array<uint8_t, RSLIP_SECRET_SIZE> secret{};
    for (size_t n = 0; n < secret.size(); ++n)
        secret[n] = static_cast<uint8_t>(0x10 + n);
    return secret;
}

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// One direction of a serial line.
class ByteLine
{
public:
    void Push(const std::vector<uint8_t>& bytes)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        }
        m_arrived.notify_all();
    }
    // A byte, or -1 when none came within the time-out.
    int Pop(int timeoutMs)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_arrived.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return !m_bytes.empty(); });
        if (m_bytes.empty())
            return -1;
        const uint8_t byte = m_bytes.front();
        m_bytes.pop_front();
        return byte;
    }
    bool Empty() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_bytes.empty();
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<uint8_t> m_bytes;
};

class LinkEnd
{
public:
    LinkEnd(ByteLine& incoming, ByteLine& outgoing, const std::array<uint8_t, RSLIP_SECRET_SIZE>& secret = TestSecret())
        : m_incoming(incoming)
        , m_outgoing(outgoing)
    {
        rslip_init(&context, &Transmit, &Receive, this, secret);
        context.after_frame_hook = &AfterFrame;
        context.abort_hook = &AbortRequested;
        context.random_hook = &Random;
    }
    ~LinkEnd() { rslip_free(&context); }
    LinkEnd(const LinkEnd&) = delete;
    LinkEnd& operator=(const LinkEnd&) = delete;

    rslip_context context;
    std::vector<uint8_t> wire; // the bytes of the frame being sent
    std::vector<std::vector<uint8_t>> frames; // each frame sent, as it went on the wire
    std::vector<uint8_t> randomBytes; // served first by the random source, then the system's
    bool randomFails = false;
    bool transmitFails = false;
    int waits = 0; // reads with a time-out above 0
    bool instantTimeouts = false; // a wait on a silent line ends at once
    std::function<void()> afterFrame; // a scripted peer answering each frame at once
    std::function<void()> whileWaiting; // a scripted peer answering during a wait
    std::function<bool()> abort;

private:
    static LinkEnd& Of(rslip_context* context) { return *static_cast<LinkEnd*>(context->user); }

    static int Transmit(rslip_context* context, uint8_t byte)
    {
        LinkEnd& end = Of(context);
        end.wire.push_back(byte);
        return end.transmitFails ? -1 : 0;
    }

public:
    // Frames go to the line in one piece, as through a driver's block write.
    static int TransmitBlock(rslip_context* context, const uint8_t* bytes, size_t count)
    {
        LinkEnd& end = Of(context);
        end.wire.insert(end.wire.end(), bytes, bytes + count);
        return end.transmitFails ? -1 : 0;
    }

private:
    static int Receive(rslip_context* context, int timeoutMs)
    {
        LinkEnd& end = Of(context);
        if (timeoutMs > 0) {
            ++end.waits;
            if (end.whileWaiting && end.m_incoming.Empty())
                end.whileWaiting();
        }
        return end.m_incoming.Pop(end.instantTimeouts ? 0 : timeoutMs);
    }
    static void AfterFrame(rslip_context* context)
    {
        LinkEnd& end = Of(context);
        std::vector<uint8_t> frame;
        frame.swap(end.wire);
        end.m_outgoing.Push(frame);
        end.frames.push_back(frame);
        if (end.afterFrame)
            end.afterFrame();
    }
    static bool AbortRequested(rslip_context* context)
    {
        LinkEnd& end = Of(context);
        return end.abort && end.abort();
    }
    static int Random(rslip_context* context, uint8_t* out, size_t count)
    {
        LinkEnd& end = Of(context);
        if (end.randomFails)
            return -1;
        if (end.randomBytes.size() < count)
            return rslip_system_random(context, out, count);
        std::copy(end.randomBytes.begin(), end.randomBytes.begin() + static_cast<long>(count), out);
        end.randomBytes.erase(end.randomBytes.begin(), end.randomBytes.begin() + static_cast<long>(count));
        return 0;
    }

    ByteLine& m_incoming;
    ByteLine& m_outgoing;
};

// The program's end and the tuner's end of one link.
struct LinkPair
{
    enum Waits {
        SilenceEndsWaitsAtOnce,
        WaitsTakeTheirTime,
    };
    explicit LinkPair(Waits waits = SilenceEndsWaitsAtOnce)
    {
        program.instantTimeouts = waits == SilenceEndsWaitsAtOnce;
        tool.instantTimeouts = waits == SilenceEndsWaitsAtOnce;
    }

    ByteLine toTool;
    ByteLine toProgram;
    LinkEnd program{toProgram, toTool};
    LinkEnd tool{toTool, toProgram};
};

// A frame as a peer read it.
struct ReadResult
{
    int result = 0;
    uint32_t flags = 0;
    std::vector<uint8_t> payload;
};

inline ReadResult ReadOneFrame(LinkEnd& end, size_t capacity = RSLIP_BUFFER_SIZE)
{
    ReadResult read;
    read.payload.resize(capacity);
    read.result = rslip_read_frame(&end.context, read.payload.data(), capacity, &read.flags);
    read.payload.resize(read.result > 0 ? static_cast<size_t>(read.result) : 0);
    return read;
}

inline int WriteOneFrame(LinkEnd& end, const std::vector<uint8_t>& payload, uint32_t extraFlags = 0)
{
    return rslip_write_frame(&end.context, payload.data(), payload.size(), extraFlags);
}

// The wire bytes of one frame under the test secret.
inline std::vector<uint8_t> EncodeFrame(const std::vector<uint8_t>& payload)
{
    ByteLine unused;
    ByteLine sent;
    LinkEnd encoder(unused, sent);
    WriteOneFrame(encoder, payload);
    return encoder.frames.back();
}

inline std::vector<uint8_t> Chunk(uint32_t transferId, uint32_t sequence, const std::string& data = "")
{
    std::vector<uint8_t> chunk(RSLIP_CHUNK_HEADER_SIZE);
    rslip_write_u32(chunk.data(), transferId);
    rslip_write_u32(chunk.data() + 4, sequence);
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

// The message a sender sends, handed out in the pieces its producer is asked for.
struct MessageSource
{
    std::vector<uint8_t> message;
    int abortWith = 0; // non-zero: the producer fails with this code instead

    void Attach(rslip_stream* stream)
    {
        stream->producer = &Produce;
        stream->user = this;
    }
    static int Produce(rslip_stream* stream, uint8_t* buffer, size_t room, size_t offset)
    {
        const MessageSource& source = *static_cast<MessageSource*>(stream->user);
        if (source.abortWith != 0)
            return source.abortWith;
        const size_t count = std::min(room, source.message.size() - offset);
        std::copy_n(source.message.begin() + static_cast<long>(offset), count, buffer);
        return static_cast<int>(count);
    }
};

// What a receiver's consumer was given, chunk by chunk.
struct MessageSink
{
    struct Piece
    {
        size_t offset;
        size_t length;
        bool operator==(const Piece& other) const { return offset == other.offset && length == other.length; }
    };
    std::vector<uint8_t> message;
    std::vector<Piece> pieces;
    int refusals = 0; // refuse this many chunks first

    void Attach(rslip_stream* stream)
    {
        stream->consumer = &Consume;
        stream->user = this;
    }
    static int Consume(rslip_stream* stream, const uint8_t* data, size_t length, size_t offset)
    {
        MessageSink& sink = *static_cast<MessageSink*>(stream->user);
        if (sink.refusals > 0) {
            --sink.refusals;
            return -1;
        }
        sink.pieces.push_back({offset, length});
        sink.message.insert(sink.message.end(), data, data + length);
        return 0;
    }
};

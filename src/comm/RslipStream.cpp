#include "comm/RslipStream.h"

#include "comm/RslipFrame.h"

#include <algorithm>

namespace {

// What the receiver says to a chunk it cannot take, and what a sender that gives up says.
constexpr uint8_t REFUSAL = '!';
constexpr uint8_t GIVE_UP[] = {':', '('};

enum class Answer {
    Acknowledged,
    Stale, // an acknowledgement of an earlier chunk or another transfer: listen again
    Missing, // nothing usable came: send the chunk again
    Aborted,
};

Answer ReadAnswer(rslip_context* context, const rslip_stream* stream)
{
    uint8_t answer[RSLIP_CHUNK_HEADER_SIZE];
    const int length = rslip_read_frame(context, answer, sizeof answer, nullptr);
    if (length == RSLIP_ABORTED)
        return Answer::Aborted;
    if (length != static_cast<int>(RSLIP_CHUNK_HEADER_SIZE))
        return Answer::Missing;
    const uint32_t transferId = rslip_read_u32(answer);
    const uint32_t sequence = rslip_read_u32(answer + 4);
    if (transferId == stream->transfer_id && sequence == stream->sequence)
        return Answer::Acknowledged;
    if (transferId != stream->transfer_id || sequence < stream->sequence)
        return Answer::Stale;
    return Answer::Missing;
}

// Sends the chunk in the transfer buffer until the receiver acknowledges it.
int SendChunk(rslip_context* context, const rslip_stream* stream, size_t length)
{
    bool resend = true;
    for (int attempt = 0; attempt < context->settings.tries_per_chunk; ++attempt) {
        if (rslip_abort_requested(context))
            return RSLIP_ABORTED;
        if (resend && rslip_write_frame(context, context->transfer_buffer.data(), length, 0) < 0) {
            rslip_purge(context);
            continue;
        }
        const Answer answer = ReadAnswer(context, stream);
        if (answer == Answer::Acknowledged)
            return 0;
        if (answer == Answer::Aborted)
            return RSLIP_ABORTED;
        resend = answer != Answer::Stale;
        rslip_purge(context);
    }
    return RSLIP_SHORT_READ;
}

int SendChunks(rslip_stream* stream, rslip_context* context)
{
    uint8_t* buffer = context->transfer_buffer.data();
    const size_t room = std::min(context->transfer_buffer.size() - RSLIP_CHUNK_HEADER_SIZE, RSLIP_CHUNK_DATA_LIMIT);
    size_t offset = 0;
    for (;;) {
        rslip_write_u32(buffer, stream->transfer_id);
        rslip_write_u32(buffer + 4, stream->sequence);
        const int produced = stream->producer(stream, buffer + RSLIP_CHUNK_HEADER_SIZE, room, offset);
        if (produced <= 0)
            return produced;
        if (static_cast<size_t>(produced) > room)
            return RSLIP_FRAME_OVERFLOW;
        const int sent = SendChunk(context, stream, RSLIP_CHUNK_HEADER_SIZE + static_cast<size_t>(produced));
        if (sent < 0)
            return sent;
        offset += static_cast<size_t>(produced);
        ++stream->sequence;
    }
}

// The end handshake: an empty frame, answered by an empty frame.
int EndTransfer(rslip_context* context)
{
    if (rslip_write_frame(context, nullptr, 0, 0) < 0)
        return RSLIP_READ_ERROR;
    uint8_t answer[1];
    const int length = rslip_read_frame(context, answer, sizeof answer, nullptr);
    if (length == RSLIP_ABORTED)
        return length;
    return length == 0 ? 0 : RSLIP_READ_ERROR;
}

// A negative answer; whatever else is on its way is stale by now.
void Refuse(rslip_context* context, uint8_t answer)
{
    rslip_purge(context);
    rslip_write_frame(context, &answer, 1, 0);
}

// Answers the chunk of `length` bytes in the transfer buffer: the expected one goes to the
// consumer and is acknowledged, an earlier one is acknowledged again without being passed on,
// a later one is refused. Returns 0, or RSLIP_STREAM_ERROR when the message outgrows the limit.
int TakeChunk(rslip_stream* stream, rslip_context* context, size_t length, size_t* total)
{
    const uint8_t* chunk = context->transfer_buffer.data();
    const uint32_t transferId = rslip_read_u32(chunk);
    const uint32_t sequence = rslip_read_u32(chunk + 4);
    if (sequence == 0 && stream->transfer_id == 0)
        stream->transfer_id = transferId;
    if (sequence > stream->sequence) {
        Refuse(context, REFUSAL);
        return 0;
    }
    if (sequence == stream->sequence) {
        const size_t dataLength = length - RSLIP_CHUNK_HEADER_SIZE;
        if (dataLength > context->settings.max_message_bytes - *total || stream->sequence == UINT32_MAX) {
            Refuse(context, REFUSAL);
            return RSLIP_STREAM_ERROR;
        }
        if (stream->consumer(stream, chunk + RSLIP_CHUNK_HEADER_SIZE, dataLength, *total) != 0) {
            Refuse(context, REFUSAL);
            return 0;
        }
        *total += dataLength;
        ++stream->sequence;
    }
    rslip_write_frame(context, chunk, RSLIP_CHUNK_HEADER_SIZE, 0);
    return 0;
}

} // namespace

int rslip_tx(rslip_stream* stream, rslip_context* context)
{
    if (context->transfer_buffer.size() <= RSLIP_CHUNK_HEADER_SIZE)
        return -1;
    stream->sender = true;
    stream->sequence = 0;
    rslip_purge(context);
    uint8_t transferId[4];
    if (rslip_random_bytes(context, transferId, sizeof transferId) < 0)
        return -1;
    stream->transfer_id = rslip_read_u32(transferId);

    const int result = SendChunks(stream, context);
    if (result == RSLIP_ABORTED)
        return result;
    if (result < 0) {
        rslip_write_frame(context, GIVE_UP, sizeof GIVE_UP, 0);
        return result;
    }
    return EndTransfer(context);
}

int rslip_rx(rslip_stream* stream, rslip_context* context)
{
    stream->sender = false;
    stream->transfer_id = 0;
    stream->sequence = 0;
    size_t total = 0;
    int failures = 0;
    while (failures < context->settings.receiver_failure_limit) {
        if (rslip_abort_requested(context))
            return RSLIP_ABORTED;
        const int length =
            rslip_read_frame(context, context->transfer_buffer.data(), context->transfer_buffer.size(), nullptr);
        if (length == RSLIP_ABORTED)
            return length;
        if (length == 0) {
            rslip_write_frame(context, nullptr, 0, 0);
            return 0;
        }
        if (length == RSLIP_SHORT_READ || length == RSLIP_READ_ERROR) {
            ++failures;
            continue;
        }
        if (length < static_cast<int>(RSLIP_CHUNK_HEADER_SIZE)) {
            // An error code or a runt: tell the sender by its low byte (0xFD for a check error).
            ++failures;
            Refuse(context, static_cast<uint8_t>(length));
            continue;
        }
        failures = 0;
        const int taken = TakeChunk(stream, context, static_cast<size_t>(length), &total);
        if (taken < 0)
            return taken;
    }
    return RSLIP_STREAM_ERROR;
}

#include "comm/RslipFrame.h"

#include "comm/Rc4.h"
#include "util/Crc32.h"

#include <algorithm>
#include <cstring>
#include <liblzf/lzf.h>

namespace {

constexpr size_t FLAGS_SIZE = 4;
constexpr size_t CHECK_SIZE = 4;
static_assert(RSLIP_SALT_SIZE + FLAGS_SIZE + CHECK_SIZE == RSLIP_FRAME_OVERHEAD);

// Keys the frame's keystream with its salt and the link secret. The key copy is wiped as soon
// as the schedule is done, so the secret lives only in the context.
void SetUpFrameCipher(const rslip_context* context, const uint8_t* salt, rc4_state* cipher)
{
    uint8_t key[RSLIP_SALT_SIZE + RSLIP_SECRET_SIZE];
    std::memcpy(key, salt, RSLIP_SALT_SIZE);
    std::memcpy(key + RSLIP_SALT_SIZE, context->secret.data(), RSLIP_SECRET_SIZE);
    rc4_setup(cipher, key, sizeof key);
    volatile uint8_t* wipe = key;
    for (size_t n = 0; n < sizeof key; ++n)
        wipe[n] = 0xFF;
}

// The check covers what the sender meant: the carried payload and the flags before
// enciphering, and the salt.
uint32_t FrameCheck(const uint8_t* carried, size_t length, const uint8_t* salt, const uint8_t* flagBytes)
{
    uint32_t check = crc32_update(carried, length, RSLIP_CRC_START);
    check = crc32_update(salt, RSLIP_SALT_SIZE, check);
    return crc32_update(flagBytes, FLAGS_SIZE, check);
}

// Puts the payload into the frame buffer as it will travel: compressed when that saves bytes,
// else as it is. Returns the carried length and sets the compressed flag when it applies.
size_t PrepareCarried(rslip_context* context, const uint8_t* data, size_t length, uint32_t* flags)
{
    uint8_t* carried = context->frame_buffer.data();
    if (length >= RSLIP_COMPRESS_THRESHOLD) {
        // An output limit one below the input makes liblzf give up as soon as it cannot win.
        const unsigned packed =
            lzf_compress(data, static_cast<unsigned>(length), carried, static_cast<unsigned>(length - 1));
        if (packed > 0) {
            *flags |= RSLIP_FLAG_COMPRESSED;
            return packed;
        }
    }
    if (length > 0)
        std::memcpy(carried, data, length);
    return length;
}

// Puts the frame on the wire in one piece when the driver takes blocks, else byte by byte.
int Transmit(rslip_context* context, const uint8_t* wire, size_t length)
{
    if (context->tx_block_hook)
        return context->tx_block_hook(context, wire, length) < 0 ? -1 : 0;
    for (size_t n = 0; n < length; ++n)
        if (context->tx_hook(context, wire[n]) < 0)
            return -1;
    return 0;
}

int SendFrameBytes(rslip_context* context, const uint8_t* salt, const uint8_t* flagBytes, const uint8_t* carried,
                   size_t carriedLength, const uint8_t* checkBytes)
{
    uint8_t* wire = context->wire_buffer.data();
    size_t length = 0;
    wire[length++] = RSLIP_END;
    length += rslip_escape(salt, RSLIP_SALT_SIZE, wire + length);
    length += rslip_escape(flagBytes, FLAGS_SIZE, wire + length);
    length += rslip_escape(carried, carriedLength, wire + length);
    length += rslip_escape(checkBytes, CHECK_SIZE, wire + length);
    wire[length++] = RSLIP_END;
    return Transmit(context, wire, length);
}

// One byte from the line, unless the link's owner wants the wait to end.
int NextByte(rslip_context* context)
{
    if (rslip_abort_requested(context))
        return RSLIP_ABORTED;
    const int byte = context->rx_hook(context, context->settings.byte_timeout_ms);
    if (byte >= 0)
        return byte;
    return rslip_abort_requested(context) ? RSLIP_ABORTED : RSLIP_READ_ERROR;
}

// The next byte of a raw read, unless the read has taken all the line may give one frame.
int NextRawByte(rslip_context* context, size_t* taken)
{
    if (*taken >= RSLIP_RAW_READ_LIMIT)
        return RSLIP_READ_ERROR;
    ++*taken;
    return NextByte(context);
}

int Unescape(int byte)
{
    if (byte == RSLIP_ESC_ESC)
        return RSLIP_ESC;
    if (byte == RSLIP_ESC_END)
        return RSLIP_END;
    return byte;
}

int RejectFrame(rslip_context* context, int code)
{
    ++context->bad_frames_received;
    return code;
}

} // namespace

void rslip_write_u32(uint8_t* out, uint32_t value)
{
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

uint32_t rslip_read_u32(const uint8_t* in)
{
    return static_cast<uint32_t>(in[0]) << 24 | static_cast<uint32_t>(in[1]) << 16 | static_cast<uint32_t>(in[2]) << 8 |
           in[3];
}

size_t rslip_escape(const uint8_t* data, size_t length, uint8_t* out)
{
    uint8_t* const start = out;
    for (size_t n = 0; n < length; ++n) {
        const uint8_t byte = data[n];
        if (byte == RSLIP_END) {
            *out++ = RSLIP_ESC;
            *out++ = RSLIP_ESC_END;
        } else if (byte == RSLIP_ESC) {
            *out++ = RSLIP_ESC;
            *out++ = RSLIP_ESC_ESC;
        } else {
            *out++ = byte;
        }
    }
    return static_cast<size_t>(out - start);
}

int rslip_read_raw(rslip_context* context, uint8_t* buffer, size_t capacity)
{
    size_t kept = 0;
    size_t taken = 0;
    bool collecting = false;
    for (;;) {
        int byte = NextRawByte(context, &taken);
        if (byte < 0)
            return byte;
        if (byte == RSLIP_END) {
            if (collecting)
                return static_cast<int>(kept);
            continue;
        }
        if (byte == RSLIP_ESC) {
            byte = NextRawByte(context, &taken);
            if (byte < 0)
                return byte;
            byte = Unescape(byte);
        }
        collecting = true;
        if (kept < capacity)
            buffer[kept++] = static_cast<uint8_t>(byte);
    }
}

int rslip_write_frame(rslip_context* context, const uint8_t* data, size_t length, uint32_t extraFlags)
{
    if (length > context->frame_buffer.size() || context->wire_buffer.size() < RSLIP_WIRE_BUFFER_SIZE)
        return -1;
    uint8_t salt[RSLIP_SALT_SIZE];
    if (rslip_random_bytes(context, salt, sizeof salt) < 0)
        return -1;

    uint32_t flags = 0;
    const size_t carriedLength = PrepareCarried(context, data, length, &flags);
    uint8_t* carried = context->frame_buffer.data();
    if (context->halt)
        flags |= RSLIP_FLAG_HALT;
    flags |= extraFlags;

    uint8_t flagBytes[FLAGS_SIZE];
    rslip_write_u32(flagBytes, flags);
    uint8_t checkBytes[CHECK_SIZE];
    rslip_write_u32(checkBytes, FrameCheck(carried, carriedLength, salt, flagBytes));

    rc4_state cipher;
    SetUpFrameCipher(context, salt, &cipher);
    rc4_crypt(&cipher, flagBytes, FLAGS_SIZE);
    rc4_crypt(&cipher, carried, carriedLength);

    if (SendFrameBytes(context, salt, flagBytes, carried, carriedLength, checkBytes) < 0)
        return -1;
    if (context->after_frame_hook)
        context->after_frame_hook(context);
    context->bytes_sent_plain += length;
    context->bytes_sent_carried += carriedLength;
    return 0;
}

int rslip_read_frame(rslip_context* context, uint8_t* destination, size_t capacity, uint32_t* flagsOut)
{
    if (flagsOut)
        *flagsOut = 0;
    uint8_t* frame = context->frame_buffer.data();
    const int raw = rslip_read_raw(context, frame, context->frame_buffer.size());
    if (raw == RSLIP_ABORTED)
        return raw;
    if (raw < static_cast<int>(RSLIP_FRAME_OVERHEAD))
        return raw > 0 ? RejectFrame(context, RSLIP_SHORT_READ) : RSLIP_SHORT_READ;

    const size_t carriedLength = static_cast<size_t>(raw) - RSLIP_FRAME_OVERHEAD;
    const uint8_t* salt = frame;
    uint8_t* flagBytes = frame + RSLIP_SALT_SIZE;
    uint8_t* carried = flagBytes + FLAGS_SIZE;
    const uint8_t* checkBytes = carried + carriedLength;

    rc4_state cipher;
    SetUpFrameCipher(context, salt, &cipher);
    rc4_crypt(&cipher, flagBytes, FLAGS_SIZE);
    rc4_crypt(&cipher, carried, carriedLength);

    const uint32_t flags = rslip_read_u32(flagBytes);
    if (flags >= RSLIP_FLAGS_LIMIT)
        return RejectFrame(context, RSLIP_BAD_FLAGS);
    if (flagsOut)
        *flagsOut = flags;
    if (FrameCheck(carried, carriedLength, salt, flagBytes) != rslip_read_u32(checkBytes))
        return RejectFrame(context, RSLIP_CRC_ERROR);
    if (flags & RSLIP_FLAG_HALT)
        context->halt = true;

    size_t delivered = carriedLength;
    if (flags & RSLIP_FLAG_COMPRESSED) {
        delivered = lzf_decompress(carried, static_cast<unsigned>(carriedLength), destination,
                                   static_cast<unsigned>(std::min<size_t>(capacity, UINT32_MAX)));
        if (delivered == 0)
            return RejectFrame(context, RSLIP_COMPRESS_ERROR);
    } else {
        if (carriedLength > capacity)
            return RejectFrame(context, RSLIP_FRAME_OVERFLOW);
        if (carriedLength > 0)
            std::memcpy(destination, carried, carriedLength);
    }
    ++context->frames_received;
    context->bytes_received_carried += carriedLength;
    context->bytes_received_plain += delivered;
    return static_cast<int>(delivered);
}

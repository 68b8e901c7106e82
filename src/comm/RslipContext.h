#pragma once
// RSLIP, the framing layer of the tuner link: one context per open link holds the byte hooks
// that reach the driver, the two frame-sized buffers, the link secret, the protocol's
// time-out and retry settings and the traffic counters. The layer knows nothing of drivers or
// threads; whoever opens the link supplies the hooks.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint8_t RSLIP_END = 0x13;
constexpr uint8_t RSLIP_ESC = 0x34;
constexpr uint8_t RSLIP_ESC_END = 0x2C; // ESC, 0x2C stands for END inside a frame
constexpr uint8_t RSLIP_ESC_ESC = 0x02; // ESC, 0x02 stands for ESC inside a frame

constexpr size_t RSLIP_BUFFER_SIZE = 8236;
constexpr size_t RSLIP_CHUNK_HEADER_SIZE = 8;
constexpr size_t RSLIP_CHUNK_DATA_LIMIT = 8192;
constexpr size_t RSLIP_COMPRESS_THRESHOLD = 128;
constexpr size_t RSLIP_SALT_SIZE = 8;
constexpr size_t RSLIP_SECRET_SIZE = 24;
constexpr size_t RSLIP_FRAME_OVERHEAD = 16; // salt, flags and check around the payload
// A frame as it goes on the wire: END, every byte escaped at worst, END.
constexpr size_t RSLIP_WIRE_BUFFER_SIZE = 2 + 2 * (RSLIP_BUFFER_SIZE + RSLIP_FRAME_OVERHEAD);
// The most bytes one frame read takes from the line: twice the longest legal frame with every
// byte escaped. A line that sends more without closing a frame is not sending frames, and the
// read gives up instead of holding the link for as long as the bytes keep coming.
constexpr size_t RSLIP_RAW_READ_LIMIT = 2 * RSLIP_WIRE_BUFFER_SIZE;
constexpr uint32_t RSLIP_CRC_START = 7;

// Frame flags, sent enciphered and big-endian.
constexpr uint32_t RSLIP_FLAG_COMPRESSED = 1;
constexpr uint32_t RSLIP_FLAG_HALT = 4;
constexpr uint32_t RSLIP_FLAGS_LIMIT = 8; // a reader rejects flags of this value or more

// Results: 0 or a length for success, these codes for failures.
enum {
    RSLIP_SHORT_READ = -1, // fewer than 16 bytes between END bytes, or no complete frame
    RSLIP_BAD_FLAGS = -2, // deciphered flags of 8 or more
    RSLIP_CRC_ERROR = -3, // the check value differs
    RSLIP_COMPRESS_ERROR = -4, // decompression failed or produced nothing
    RSLIP_FRAME_OVERFLOW = -5, // the payload is longer than the reader's buffer
    RSLIP_READ_ERROR = -6, // no byte, or no closing END within the read limit; or the end handshake went unanswered
    RSLIP_RESET = -7, // kept for the tuner's numbering; never produced
    RSLIP_STREAM_ERROR = -8, // the receiver gave up, or the message grew past its limit
    RSLIP_ABORTED = -9, // the link's owner asked the transfer to stop
};

struct rslip_context;

using rslip_tx_hook = int (*)(rslip_context* context, uint8_t byte); // 0, or -1 when not sent
using rslip_rx_hook = int (*)(rslip_context* context, int timeoutMs); // byte 0-255, or -1 after the wait
using rslip_tx_block_hook = int (*)(rslip_context* context, const uint8_t* bytes, size_t count); // 0 or -1
using rslip_hook = void (*)(rslip_context* context);
using rslip_abort_hook = bool (*)(rslip_context* context); // true: stop waiting
using rslip_random_hook = int (*)(rslip_context* context, uint8_t* out, size_t count); // 0 or -1

// The protocol's patience. The defaults are the tuner's; tests shorten them.
struct rslip_settings
{
    int byte_timeout_ms = 4000;
    int tries_per_chunk = 24;
    int receiver_failure_limit = 192;
    // The longest message a receiver accepts; a tuner cannot make the link hold more.
    size_t max_message_bytes = 64u * 1024 * 1024;
};

struct rslip_context
{
    rslip_tx_hook tx_hook = nullptr;
    rslip_rx_hook rx_hook = nullptr;
    // Optional: takes a whole frame's wire bytes at once (a driver's block write); without it
    // each byte goes through the tx hook.
    rslip_tx_block_hook tx_block_hook = nullptr;
    rslip_hook close_hook = nullptr;
    rslip_hook purge_hook = nullptr;
    rslip_hook after_frame_hook = nullptr;
    // Asked between bytes and between frames; an rx hook that waits should ask it too
    // (rslip_abort_requested), so that an exit request ends the wait at once.
    rslip_abort_hook abort_hook = nullptr;
    // Salts and transfer ids; none means the system's random source.
    rslip_random_hook random_hook = nullptr;
    void* user = nullptr;

    std::vector<uint8_t> transfer_buffer;
    std::vector<uint8_t> frame_buffer;
    std::vector<uint8_t> wire_buffer; // the escaped frame being sent
    // The fixed part of every frame's key, shared with the tuner and never sent.
    std::array<uint8_t, RSLIP_SECRET_SIZE> secret{};
    rslip_settings settings;

    uint64_t bytes_sent_plain = 0;
    uint64_t bytes_sent_carried = 0;
    uint64_t bytes_received_plain = 0;
    uint64_t bytes_received_carried = 0;
    uint64_t frames_received = 0;
    uint64_t bad_frames_received = 0;

    // Set by a received halt bit or by the live-data stream, which may ask from another
    // thread; while set, every frame sent carries the halt bit.
    std::atomic<bool> halt{false};
};

// Clears the context, stores the hooks, the user pointer and the secret, and allocates the
// buffers. Returns 0, or -1 when the buffers cannot be allocated. Other hooks and settings are
// set afterwards.
int rslip_init(rslip_context* context, rslip_tx_hook tx, rslip_rx_hook rx, void* user,
               const std::array<uint8_t, RSLIP_SECRET_SIZE>& secret);

// Frees the buffers, wipes the secret, then calls the close hook when set.
void rslip_free(rslip_context* context);

// Discards pending input: the purge hook when set, else reads without waiting until nothing
// is left.
void rslip_purge(rslip_context* context);

inline bool rslip_abort_requested(rslip_context* context)
{
    return context->abort_hook && context->abort_hook(context);
}

// Fills `out` from the context's random source. Returns 0, or -1 when none could be had.
int rslip_random_bytes(rslip_context* context, uint8_t* out, size_t count);

// The system's random source (getrandom), the default of every context.
int rslip_system_random(rslip_context* context, uint8_t* out, size_t count);

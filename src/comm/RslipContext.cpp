#include "comm/RslipContext.h"

#include <cerrno>
#include <new>
#include <sys/random.h>

namespace {

void FreeBuffers(rslip_context* context)
{
    context->transfer_buffer = {};
    context->frame_buffer = {};
    context->wire_buffer = {};
}

// Everything back to its initial value. The context is not assigned as a whole: its halt flag
// is atomic, because the live-data stream may raise it from another thread.
void ResetContext(rslip_context* context)
{
    context->tx_hook = nullptr;
    context->rx_hook = nullptr;
    context->tx_block_hook = nullptr;
    context->close_hook = nullptr;
    context->purge_hook = nullptr;
    context->after_frame_hook = nullptr;
    context->abort_hook = nullptr;
    context->random_hook = nullptr;
    context->user = nullptr;
    FreeBuffers(context);
    context->secret.fill(0);
    context->settings = rslip_settings{};
    context->bytes_sent_plain = 0;
    context->bytes_sent_carried = 0;
    context->bytes_received_plain = 0;
    context->bytes_received_carried = 0;
    context->frames_received = 0;
    context->bad_frames_received = 0;
    context->halt = false;
}

} // namespace

int rslip_init(rslip_context* context, rslip_tx_hook tx, rslip_rx_hook rx, void* user,
               const std::array<uint8_t, RSLIP_SECRET_SIZE>& secret)
{
    ResetContext(context);
    context->tx_hook = tx;
    context->rx_hook = rx;
    context->user = user;
    try {
        context->transfer_buffer.resize(RSLIP_BUFFER_SIZE);
        context->frame_buffer.resize(RSLIP_BUFFER_SIZE);
        context->wire_buffer.resize(RSLIP_WIRE_BUFFER_SIZE);
    } catch (const std::bad_alloc&) {
        FreeBuffers(context);
        return -1;
    }
    context->secret = secret;
    return 0;
}

void rslip_free(rslip_context* context)
{
    FreeBuffers(context);
    volatile uint8_t* secret = context->secret.data();
    for (size_t n = 0; n < context->secret.size(); ++n)
        secret[n] = 0;
    if (context->close_hook)
        context->close_hook(context);
}

void rslip_purge(rslip_context* context)
{
    if (context->purge_hook) {
        context->purge_hook(context);
        return;
    }
    while (!rslip_abort_requested(context) && context->rx_hook(context, 0) >= 0) {
    }
}

int rslip_random_bytes(rslip_context* context, uint8_t* out, size_t count)
{
    return context->random_hook ? context->random_hook(context, out, count) : rslip_system_random(context, out, count);
}

int rslip_system_random(rslip_context*, uint8_t* out, size_t count)
{
    size_t filled = 0;
    while (filled < count) {
        const ssize_t got = getrandom(out + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        filled += static_cast<size_t>(got);
    }
    return 0;
}

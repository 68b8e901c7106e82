#pragma once
// Stop-and-wait transfer of one message over RSLIP frames. The sender cuts the message into
// numbered chunks (8-byte header of transfer id and sequence number, both big-endian, then at
// most 8192 bytes), waits for each chunk's header to come back as its acknowledgement and
// retries; an empty frame answered by an empty frame ends the message.
#include "comm/RslipContext.h"

struct rslip_stream;

// Puts up to `room` bytes of the message into `buffer`; `offset` counts the bytes produced
// before. Returns the count, 0 when the message is complete, or a negative code to abort.
using rslip_producer = int (*)(rslip_stream* stream, uint8_t* buffer, size_t room, size_t offset);
// Takes the next `length` bytes of the message; `offset` counts the bytes consumed before.
// Returns 0 to accept them; anything else refuses the chunk.
using rslip_consumer = int (*)(rslip_stream* stream, const uint8_t* data, size_t length, size_t offset);

struct rslip_stream
{
    bool sender = false;
    rslip_producer producer = nullptr;
    rslip_consumer consumer = nullptr;
    void* user = nullptr;
    uint32_t transfer_id = 0;
    uint32_t sequence = 0; // the sender's current chunk, or the receiver's expected one
};

// Sends one message from the stream's producer. Returns 0; RSLIP_SHORT_READ when a chunk went
// unacknowledged through every try (or no transfer id could be drawn); RSLIP_READ_ERROR when
// the end went unanswered; RSLIP_ABORTED; or the producer's abort code.
int rslip_tx(rslip_stream* stream, rslip_context* context);

// Receives one message into the stream's consumer. Returns 0 when the sender ended it,
// RSLIP_ABORTED, or RSLIP_STREAM_ERROR when the receiver gave up.
int rslip_rx(rslip_stream* stream, rslip_context* context);

#pragma once
// Single frames of the tuner link. On the wire a frame is END, then the escaped salt, the
// enciphered flags and payload and the plain check value, then END:
//
//   END | salt (8) | RC4(flags, 4) | RC4(payload, n) | CRC-32 (4) | END
//
// Each frame's RC4 key is its salt followed by the context's 24-byte secret; payloads from
// 128 bytes up travel LZF-compressed when that makes them shorter.
#include "comm/RslipContext.h"

void rslip_write_u32(uint8_t* out, uint32_t value); // big-endian, as the link carries it
uint32_t rslip_read_u32(const uint8_t* in);

// Copies bytes to `out` with END and ESC replaced by their two-byte escapes; `out` must hold
// twice the length. Returns the number of bytes written.
size_t rslip_escape(const uint8_t* data, size_t length, uint8_t* out);

// Collects the unescaped bytes of one frame up to its closing END. END bytes between frames
// are skipped; bytes beyond `capacity` are dropped while reading goes on to the END. Returns
// the number of bytes kept, RSLIP_READ_ERROR when a byte did not come or no frame closed
// within RSLIP_RAW_READ_LIMIT bytes from the line, or RSLIP_ABORTED.
int rslip_read_raw(rslip_context* context, uint8_t* buffer, size_t capacity);

// Sends one frame of `length` payload bytes. Returns 0, or -1 when the payload is longer than
// the frame buffer, no salt could be had or the frame could not be sent.
int rslip_write_frame(rslip_context* context, const uint8_t* data, size_t length, uint32_t extraFlags);

// Receives one frame into `destination`. Returns the payload length or an RSLIP error code;
// a frame is delivered whole or not at all. `flagsOut` (may be null) receives the frame's flags
// once they are known to be valid.
int rslip_read_frame(rslip_context* context, uint8_t* destination, size_t capacity, uint32_t* flagsOut);

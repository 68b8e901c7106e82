#pragma once
// CRC-32 of the reflected polynomial 0xEDB88320, the check value of the tuner link's frames.
#include <cstddef>
#include <cstdint>

// Runs the register from `value` over the bytes and returns it complemented. There is no
// complement at the start: the standard CRC-32 is crc32_update(data, n, 0xFFFFFFFF), and the
// link's frame check starts from 7 and chains blocks through the complemented result.
uint32_t crc32_update(const uint8_t* data, size_t length, uint32_t value);

#pragma once
// CRC-16/XMODEM (polynomial 0x1021, start 0, no reflection, no final XOR): the check of the
// tuner's legacy block transfer.
#include <cstddef>
#include <cstdint>

uint16_t crc16_xmodem(const uint8_t* bytes, size_t count);

#include "util/Crc32.h"

#include <array>

namespace {

// Slice-by-4 tables: table[0] is the classic byte table, table[k] advances a byte k places
// further, so four bytes fold into the register with one lookup each and no carried chain.
using Crc32Tables = std::array<std::array<uint32_t, 256>, 4>;

Crc32Tables MakeTables()
{
    Crc32Tables tables{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        tables[0][byte] = crc;
    }
    for (uint32_t byte = 0; byte < 256; ++byte)
        for (size_t k = 1; k < tables.size(); ++k)
            tables[k][byte] = (tables[k - 1][byte] >> 8) ^ tables[0][tables[k - 1][byte] & 0xFF];
    return tables;
}

} // namespace

uint32_t crc32_update(const uint8_t* data, size_t length, uint32_t value)
{
    static const Crc32Tables t = MakeTables();
    uint32_t r = value;
    size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        r ^= static_cast<uint32_t>(data[i]) | static_cast<uint32_t>(data[i + 1]) << 8 |
             static_cast<uint32_t>(data[i + 2]) << 16 | static_cast<uint32_t>(data[i + 3]) << 24;
        r = t[3][r & 0xFF] ^ t[2][(r >> 8) & 0xFF] ^ t[1][(r >> 16) & 0xFF] ^ t[0][r >> 24];
    }
    for (; i < length; ++i)
        r = (r >> 8) ^ t[0][(r ^ data[i]) & 0xFF];
    return ~r;
}

#include "util/Crc32.h"

#include <array>

namespace {

// Slice-by-8 tables: table[0] is the classic byte table, table[k] carries a byte k places
// further, so eight bytes fold into the register with independent lookups.
using Crc32Tables = std::array<std::array<uint32_t, 256>, 8>;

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

uint32_t LittleEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

} // namespace

uint32_t crc32_update(const uint8_t* data, size_t length, uint32_t value)
{
    static const Crc32Tables t = MakeTables();
    uint32_t r = value;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        const uint32_t low = r ^ LittleEndian32(data + i);
        const uint32_t high = LittleEndian32(data + i + 4);
        r = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
            t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; i < length; ++i)
        r = (r >> 8) ^ t[0][(r ^ data[i]) & 0xFF];
    return ~r;
}

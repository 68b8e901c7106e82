#pragma once
// The bytes of a legacy binary log, as the tests write them: the 32-byte header, then 12-byte
// big-endian records of the PID form or of the memory form.
#include <cstdint>
#include <string>
#include <vector>

using LegacyLogBytes = std::vector<uint8_t>;

inline void AppendBigEndian(LegacyLogBytes& bytes, uint64_t value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The header: the signature field, then two reserved fields.
inline LegacyLogBytes LegacyHeader(const std::string& signature)
{
    LegacyLogBytes bytes(signature.begin(), signature.end());
    bytes.resize(32, 0xEE);
    return bytes;
}

// A PID record: time, PID, data-byte count and five data bytes.
inline void AddPidRecord(LegacyLogBytes& bytes, uint32_t time, uint16_t pid, uint8_t count, uint64_t data)
{
    AppendBigEndian(bytes, time, 4);
    AppendBigEndian(bytes, pid, 2);
    bytes.push_back(count);
    AppendBigEndian(bytes, data, 5);
}

// A memory-address record: time, address and four data bytes.
inline void AddMemoryRecord(LegacyLogBytes& bytes, uint32_t time, uint32_t address, uint32_t data)
{
    AppendBigEndian(bytes, time, 4);
    AppendBigEndian(bytes, address, 4);
    AppendBigEndian(bytes, data, 4);
}

#include "util/Utf8Validity.h"

#include <cstdint>
#include <cstring>

void CUtf8Validity::Take(const char* data, size_t size)
{
    size_t pos = 0;
    while (m_valid && pos < size) {
        // Runs of ASCII between characters pass eight bytes at a time.
        if (m_need == 0 && pos + sizeof(uint64_t) <= size) {
            uint64_t word = 0;
            std::memcpy(&word, data + pos, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                pos += sizeof word;
                continue;
            }
        }
        TakeByte(static_cast<unsigned char>(data[pos++]));
    }
}

void CUtf8Validity::TakeByte(unsigned char byte)
{
    if (m_need > 0) {
        if (byte < m_low || byte > m_high) {
            m_valid = false;
            return;
        }
        --m_need;
        m_low = 0x80;
        m_high = 0xBF;
        return;
    }
    if (byte < 0x80)
        return;
    if (byte >= 0xC2 && byte <= 0xDF) {
        m_need = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        m_need = 2;
        if (byte == 0xE0)
            m_low = 0xA0;
        else if (byte == 0xED)
            m_high = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        m_need = 3;
        if (byte == 0xF0)
            m_low = 0x90;
        else if (byte == 0xF4)
            m_high = 0x8F;
    } else {
        m_valid = false;
    }
}

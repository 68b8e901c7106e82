#include "comm/Rc4.h"

#include <cstring>
#include <utility>

namespace {

inline uint8_t NextKeystreamByte(uint8_t* s, uint8_t& i, uint8_t& j)
{
    i = static_cast<uint8_t>(i + 1);
    const uint8_t si = s[i];
    j = static_cast<uint8_t>(j + si);
    const uint8_t sj = s[j];
    s[i] = sj;
    s[j] = si;
    return s[static_cast<uint8_t>(si + sj)];
}

} // namespace

void rc4_setup(rc4_state* state, const uint8_t* key, size_t keyLength)
{
    for (int n = 0; n < 256; ++n)
        state->s[n] = static_cast<uint8_t>(n);
    uint8_t j = 0;
    for (int n = 0; n < 256; ++n) {
        j = static_cast<uint8_t>(j + state->s[n] + key[n % keyLength]);
        std::swap(state->s[n], state->s[j]);
    }
    state->i = 0;
    state->j = 0;
}

void rc4_crypt(rc4_state* state, uint8_t* data, size_t length)
{
    uint8_t* s = state->s;
    uint8_t i = state->i;
    uint8_t j = state->j;
    size_t n = 0;
    // Eight keystream bytes are gathered and XORed as one word: the data is touched a word at
    // a time while the permutation runs byte by byte.
    for (; n + 8 <= length; n += 8) {
        uint8_t keystream[8];
        for (uint8_t& byte : keystream)
            byte = NextKeystreamByte(s, i, j);
        uint64_t word;
        uint64_t key;
        std::memcpy(&word, data + n, sizeof word);
        std::memcpy(&key, keystream, sizeof key);
        word ^= key;
        std::memcpy(data + n, &word, sizeof word);
    }
    for (; n < length; ++n)
        data[n] ^= NextKeystreamByte(s, i, j);
    state->i = i;
    state->j = j;
}

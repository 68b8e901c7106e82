#include "comm/Rc4.h"

#include <utility>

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
    for (size_t n = 0; n < length; ++n) {
        i = static_cast<uint8_t>(i + 1);
        const uint8_t si = s[i];
        j = static_cast<uint8_t>(j + si);
        const uint8_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        data[n] ^= s[static_cast<uint8_t>(si + sj)];
    }
    state->i = i;
    state->j = j;
}

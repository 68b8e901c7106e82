#pragma once
// RC4 as published: the key schedule over the identity permutation with a key of any length,
// then a keystream that is XORed over the data. The link enciphers each frame with it.
#include <cstddef>
#include <cstdint>

struct rc4_state
{
    uint8_t s[256];
    uint8_t i;
    uint8_t j;
};

void rc4_setup(rc4_state* state, const uint8_t* key, size_t keyLength);

// Enciphers or deciphers in place; i and j carry over, so consecutive calls continue one
// keystream.
void rc4_crypt(rc4_state* state, uint8_t* data, size_t length);

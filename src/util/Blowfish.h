#pragma once
// The Blowfish block cipher (64-bit blocks, 16 rounds, keys of up to 56 bytes). It masks the
// parameter database file and enciphers the payload of the program's container files.
//
// Wherever the program turns 8 bytes into a block, bytes 0-3 form the left word and bytes 4-7
// the right word, each least significant byte first; the *_blocks functions work that way.
#include <cstddef>
#include <cstdint>

const size_t kBlowfishBlockSize = 8;
const int kBlowfishRounds = 16;

// The key schedule: the P-array followed by the four substitution boxes, kept together so a
// whole context (4168 bytes) stays in the first-level cache while a buffer is transformed.
struct BlowfishContext
{
    uint32_t P[kBlowfishRounds + 2];
    uint32_t S[4][256];
};

// The standard schedule: key bytes (unsigned) cycled into the P-array, most significant first,
// then the all-zero block enciphered repeatedly to replace P and the S-boxes in pairs.
void blowfish_key_setup(BlowfishContext& context, const uint8_t* key, size_t keyLength);

inline uint32_t blowfish_f(const BlowfishContext& context, uint32_t x)
{
    return ((context.S[0][x >> 24] + context.S[1][(x >> 16) & 0xFF]) ^ context.S[2][(x >> 8) & 0xFF]) +
           context.S[3][x & 0xFF];
}

// One block in place: 16 rounds of left ^= P[i], right ^= F(left), swap; the last swap undone,
// then right ^= P[16], left ^= P[17]. Decryption takes P in reverse order.
void blowfish_encrypt(const BlowfishContext& context, uint32_t& left, uint32_t& right);
void blowfish_decrypt(const BlowfishContext& context, uint32_t& left, uint32_t& right);

// Little-endian words of the program's block layout.
inline uint32_t LoadLittleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

inline void StoreLittleEndian32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
    bytes[2] = uint8_t(value >> 16);
    bytes[3] = uint8_t(value >> 24);
}

// ECB over whole blocks of the program's layout, in place; length is a multiple of 8.
void blowfish_encrypt_blocks(const BlowfishContext& context, uint8_t* data, size_t length);
void blowfish_decrypt_blocks(const BlowfishContext& context, uint8_t* data, size_t length);

#include "util/Blowfish.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

uint32_t BigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

struct Vector
{
    std::vector<uint8_t> key;
    const char* plain;
    const char* cipher;
};

std::vector<uint8_t> Bytes(const char* text)
{
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

// A 40-byte key like the program's: 20 printable bytes, then 20 bytes of 0x80 or more.
std::vector<uint8_t> HighKey()
{
    return FromHex("4142434445464748494A4B4C4D4E4F5051525354"
                   "80828486888A8C8E90929496989A9C9EA0A2A4A6");
}

} // namespace

// The published vectors give each block as 8 bytes whose halves are big-endian words.
TEST(Blowfish, ReproducesThePublishedVectors)
{
    const Vector vectors[] = {
        {FromHex("0000000000000000"), "0000000000000000", "4EF997456198DD78"},
        {FromHex("FFFFFFFFFFFFFFFF"), "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {FromHex("3000000000000000"), "1000000000000001", "7D856F9A613063F2"},
        {FromHex("0123456789ABCDEF"), "1111111111111111", "61F9C3802281B096"},
        {FromHex("FEDCBA9876543210"), "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {Bytes("Who is John Galt?"), "FEDCBA9876543210", "CC91732B8022F684"},
        {FromHex("F0"), "FEDCBA9876543210", "F9AD597C49DB005E"},
        {FromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677"), "FEDCBA9876543210", "05044B62FA52D080"},
        // Key bytes are unsigned: bytes of 0x80 and more must not be sign-extended.
        {HighKey(), "0123456789ABCDEF", "3DD7AF96C68FF301"},
    };
    for (const Vector& v : vectors) {
        BlowfishContext context;
        blowfish_key_setup(context, v.key.data(), v.key.size());
        const std::vector<uint8_t> plain = FromHex(v.plain);
        const std::vector<uint8_t> cipher = FromHex(v.cipher);
        uint32_t left = BigEndian32(plain.data());
        uint32_t right = BigEndian32(plain.data() + 4);

        blowfish_encrypt(context, left, right);
        EXPECT_EQ(left, BigEndian32(cipher.data())) << v.cipher;
        EXPECT_EQ(right, BigEndian32(cipher.data() + 4)) << v.cipher;

        blowfish_decrypt(context, left, right);
        EXPECT_EQ(left, BigEndian32(plain.data())) << v.plain;
        EXPECT_EQ(right, BigEndian32(plain.data() + 4)) << v.plain;
    }
}

// The program's own byte order: bytes 0-3 and 4-7 of a block are little-endian words.
TEST(Blowfish, BlocksTakeTheirWordsLittleEndian)
{
    const std::vector<uint8_t> key = FromHex("FEDCBA9876543210");
    BlowfishContext context;
    blowfish_key_setup(context, key.data(), key.size());

    std::vector<uint8_t> block = FromHex("67452301EFCDAB89"); // words 0x01234567, 0x89ABCDEF
    blowfish_encrypt_blocks(context, block.data(), block.size());
    EXPECT_EQ(block, FromHex("0FABCE0A8DA2A0C6")); // words 0x0ACEAB0F, 0xC6A0A28D
    blowfish_decrypt_blocks(context, block.data(), block.size());
    EXPECT_EQ(block, FromHex("67452301EFCDAB89"));
}

TEST(Blowfish, BufferTransformsMatchTheBlockFunctionAndComeBack)
{
    const std::vector<uint8_t> key = HighKey();
    BlowfishContext context;
    blowfish_key_setup(context, key.data(), key.size());

    // Odd and even block counts, so both the paired and the single-block paths run.
    for (const size_t blocks : {1u, 2u, 3u, 8u, 33u}) {
        std::vector<uint8_t> buffer(blocks * kBlowfishBlockSize);
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = static_cast<uint8_t>(i * 37 + blocks);
        const std::vector<uint8_t> original = buffer;

        blowfish_encrypt_blocks(context, buffer.data(), buffer.size());
        for (size_t b = 0; b < blocks; ++b) {
            uint32_t left = LoadLittleEndian32(&original[b * 8]);
            uint32_t right = LoadLittleEndian32(&original[b * 8 + 4]);
            blowfish_encrypt(context, left, right);
            EXPECT_EQ(LoadLittleEndian32(&buffer[b * 8]), left) << blocks << " blocks, block " << b;
            EXPECT_EQ(LoadLittleEndian32(&buffer[b * 8 + 4]), right) << blocks << " blocks, block " << b;
        }
        blowfish_decrypt_blocks(context, buffer.data(), buffer.size());
        EXPECT_EQ(buffer, original) << blocks << " blocks";
    }
}

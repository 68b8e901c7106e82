#include "comm/Rc4.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> Keystream(const std::vector<uint8_t>& key, size_t length)
{
    rc4_state state;
    rc4_setup(&state, key.data(), key.size());
    std::vector<uint8_t> stream(length, 0);
    rc4_crypt(&state, stream.data(), stream.size());
    return stream;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t offset)
{
    return std::vector<uint8_t>(bytes.begin() + static_cast<long>(offset),
                                bytes.begin() + static_cast<long>(offset + 16));
}

} // namespace

// RFC 6229 test vectors.
TEST(Rc4, KeystreamMatchesThePublishedVectors)
{
    struct Case
    {
        std::vector<uint8_t> key;
        size_t offset;
        std::vector<uint8_t> expected;
    };
    const std::vector<uint8_t> key40 = {0x01, 0x02, 0x03, 0x04, 0x05};
    const std::vector<uint8_t> key128 = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                         0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10};
    const Case cases[] = {
        {key40, 0, {0xb2, 0x39, 0x63, 0x05, 0xf0, 0x3d, 0xc0, 0x27, 0xcc, 0xc3, 0x52, 0x4a, 0x0a, 0x11, 0x18, 0xa8}},
        {key40, 16, {0x69, 0x82, 0x94, 0x4f, 0x18, 0xfc, 0x82, 0xd5, 0x89, 0xc4, 0x03, 0xa4, 0x7a, 0x0d, 0x09, 0x19}},
        {key128, 0, {0x9a, 0xc7, 0xcc, 0x9a, 0x60, 0x9d, 0x1e, 0xf7, 0xb2, 0x93, 0x28, 0x99, 0xcd, 0xe4, 0x1b, 0x97}},
        {key128, 16, {0x52, 0x48, 0xc4, 0x95, 0x90, 0x14, 0x12, 0x6a, 0x6e, 0x8a, 0x84, 0xf1, 0x1d, 0x1a, 0x9e, 0x1c}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Slice(Keystream(c.key, 32), c.offset), c.expected)
            << "key of " << c.key.size() << " bytes, offset " << c.offset;
}

TEST(Rc4, SuccessiveCallsContinueOneKeystreamAndASecondPassDeciphers)
{
    const std::vector<uint8_t> key = {0x01, 0x02, 0x03, 0x04, 0x05};
    const std::vector<uint8_t> whole = Keystream(key, 32);

    rc4_state state;
    rc4_setup(&state, key.data(), key.size());
    std::vector<uint8_t> pieces(32, 0);
    rc4_crypt(&state, pieces.data(), 4);
    rc4_crypt(&state, pieces.data() + 4, 0);
    rc4_crypt(&state, pieces.data() + 4, 28);
    EXPECT_EQ(pieces, whole);

    std::vector<uint8_t> text = {'<', 'r', 'a', 'v', 'l', '/', '>'};
    const std::vector<uint8_t> plain = text;
    rc4_setup(&state, key.data(), key.size());
    rc4_crypt(&state, text.data(), text.size());
    EXPECT_NE(text, plain);
    rc4_setup(&state, key.data(), key.size());
    rc4_crypt(&state, text.data(), text.size());
    EXPECT_EQ(text, plain);
}

#include "util/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const uint8_t* Digits()
{
    return reinterpret_cast<const uint8_t*>("123456789");
}

// Bit by bit, as the polynomial defines it, to check the table-driven form against.
uint32_t ReferenceCrc(const std::vector<uint8_t>& data, uint32_t value)
{
    uint32_t r = value;
    for (uint8_t byte : data) {
        r ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
    }
    return ~r;
}

} // namespace

TEST(Crc32, MatchesThePublishedCheckValues)
{
    EXPECT_EQ(crc32_update(Digits(), 9, 0xFFFFFFFF), 0xCBF43926u) << "standard CRC-32";
    EXPECT_EQ(crc32_update(Digits(), 9, 7), 0xB663BFBEu) << "from the frame check's start value";
    EXPECT_EQ(crc32_update(nullptr, 0, 7), ~7u) << "no bytes: only the final complement";
}

TEST(Crc32, AgreesWithTheBitwiseFormForEveryLengthAndAlignment)
{
    std::vector<uint8_t> data(37);
    for (size_t n = 0; n < data.size(); ++n)
        data[n] = static_cast<uint8_t>(n * 97 + 13);
    for (size_t start = 0; start < 4; ++start)
        for (size_t length = 0; start + length <= data.size(); ++length) {
            const std::vector<uint8_t> slice(data.begin() + static_cast<long>(start),
                                             data.begin() + static_cast<long>(start + length));
            EXPECT_EQ(crc32_update(slice.data(), slice.size(), 7), ReferenceCrc(slice, 7))
                << "start " << start << " length " << length;
        }
}

TEST(Crc32, ChainingComplementsTheRegisterBetweenBlocks)
{
    const uint32_t whole = crc32_update(Digits(), 9, 7);
    const uint32_t first = crc32_update(Digits(), 4, 7);
    EXPECT_NE(crc32_update(Digits() + 4, 5, first), whole);
    EXPECT_EQ(crc32_update(Digits() + 4, 5, ~first), whole);
}

/*
 * Exercises CParamValue, a sample holding a time, up to five raw bytes read big-endian, a flag for
 * raw float bytes, and a separately typed converted value that reads as a number or a text. Tests
 * build samples from byte vectors and compare the raw and converted views.
 */
#include "data/ParamValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The seven-byte case relies on SetRaw keeping only the first five bytes.
CParamValue RawSample(std::vector<uint8_t> bytes)
{
    CParamValue sample;
    sample.SetRaw(bytes.data(), static_cast<uint8_t>(bytes.size()));
    return sample;
}

// Copies count bytes from the start of the raw buffer, including bytes beyond the raw count, so
// the tests can see that unused bytes are zero.
std::vector<uint8_t> RawBytes(const CParamValue& sample, int count = CParamValue::kMaxRawBytes)
{
    return std::vector<uint8_t>(sample.GetRawBytes(), sample.GetRawBytes() + count);
}

} // namespace

TEST(ParamValueTest, NewSampleIsEmptyAndUnconverted)
{
    const CParamValue sample;
    EXPECT_EQ(sample.GetTime(), 0u);
    EXPECT_EQ(sample.GetRawCount(), 0);
    EXPECT_EQ(RawBytes(sample), std::vector<uint8_t>(5, 0));
    EXPECT_EQ(sample.GetType(), CParamValue::TypeRaw);
    EXPECT_EQ(sample.GetRawValue(), 0u);
    EXPECT_EQ(sample.AsDouble(), 0.0);
    EXPECT_EQ(sample.ToString(), "");
}

TEST(ParamValueTest, RawBytesReadAsUnsignedAndSignedNumbers)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        uint64_t unsignedValue;
        int64_t signedValue;
    };
    // Bytes are big-endian, and only one, two or four bytes are sign-extended: 0xFF reads as -1
    // and 0xFFFE as -2, while three or five bytes led by 0xFF stay positive.
    const Case cases[] = {
        {{0xFF}, 255, -1},
        {{0x7F}, 127, 127},
        {{0xFF, 0xFE}, 65534, -2},
        {{0x01, 0x02}, 0x0102, 0x0102},
        {{0xFF, 0xFF, 0xFE}, 16777214, 16777214}, // three bytes carry no sign
        {{0xFF, 0xFF, 0xFF, 0xFE}, 4294967294u, -2},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, 1099511627774u, 1099511627774}, // nor do five
    };
    for (const Case& c : cases) {
        const CParamValue sample = RawSample(c.bytes);
        EXPECT_EQ(sample.GetRawValue(), c.unsignedValue) << c.bytes.size() << " bytes";
        EXPECT_EQ(sample.GetSignedRawValue(), c.signedValue) << c.bytes.size() << " bytes";
    }
}

TEST(ParamValueTest, RawBytesAreBoundedToFive)
{
    const CParamValue sample = RawSample({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(sample.GetRawCount(), 5);
    EXPECT_EQ(RawBytes(sample), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(sample.GetRawValue(), 0x0102030405u);
}

TEST(ParamValueTest, SetRawValueStoresTheLowBytesBigEndianAndKeepsTheType)
{
    CParamValue sample = RawSample({9, 9, 9, 9, 9});
    sample.SetFloat(1.0f);
    // SetRawValue keeps the low bytes of the number: 0x123456 with two bytes stores 0x34 0x56,
    // zeroes the rest and leaves the converted type SetFloat chose.
    sample.SetRawValue(0x123456, 2);
    EXPECT_EQ(sample.GetRawCount(), 2);
    EXPECT_EQ(RawBytes(sample), (std::vector<uint8_t>{0x34, 0x56, 0, 0, 0}));
    EXPECT_EQ(sample.GetType(), CParamValue::TypeFloat);

    // A count above five is capped, so the top byte 0xAA is lost.
    sample.SetRawValue(0xAABBCCDDEEFFull, 9);
    EXPECT_EQ(sample.GetRawCount(), 5);
    EXPECT_EQ(sample.GetRawValue(), 0xBBCCDDEEFFu);
}

TEST(ParamValueTest, ShorterRawCountKeepsTheLeadingBytes)
{
    CParamValue sample = RawSample({0x12, 0x34});
    // Shortening the count hides trailing bytes without clearing them, so returning to two reads
    // 0x1234 again.
    sample.SetRawCount(1);
    EXPECT_EQ(sample.GetRawValue(), 0x12u);
    sample.SetRawCount(2);
    EXPECT_EQ(sample.GetRawValue(), 0x1234u);
}

TEST(ParamValueTest, ConvertedValuesReadAsNumbersAndTexts)
{
    struct Case
    {
        const char* what;
        CParamValue sample;
        double number;
        const char* text;
    };
    // Every case starts from raw byte 0xAB, so the setters are checked on a sample that already
    // carries raw data.
    auto make = [](auto set) {
        CParamValue sample = RawSample({0xAB});
        set(sample);
        return sample;
    };
    // Only the lowest byte decides a truth value, so 256 reads FALSE. Floats print with two
    // decimals, base 2 without leading zeros, and hexadecimal with 0x and capitals. A truth value
    // with text prints its text while reading 1.
    const Case cases[] = {
        {"raw only", RawSample({0x12, 0x34}), 0.0, ""},
        {"true", make([](CParamValue& s) { s.SetBool(true); }), 1.0, "TRUE"},
        {"false", make([](CParamValue& s) { s.SetBool(false); }), 0.0, "FALSE"},
        {"only the lowest byte is the truth value", make([](CParamValue& s) {
             s.SetUnsigned(256);
             s.SetType(CParamValue::TypeBool);
         }),
         0.0, "FALSE"},
        {"signed", make([](CParamValue& s) { s.SetSigned(-3); }), -3.0, "-3"},
        {"unsigned", make([](CParamValue& s) { s.SetUnsigned(4000000000u); }), 4000000000.0, "4000000000"},
        {"number", make([](CParamValue& s) { s.SetFloat(12.5f); }), 12.5, "12.50"},
        {"text", make([](CParamValue& s) { s.SetText("Open"); }), 0.0, "Open"},
        {"base 2", make([](CParamValue& s) { s.SetUnsigned(5, CParamValue::TypeBinary); }), 5.0, "101"},
        {"base 2 zero", make([](CParamValue& s) { s.SetUnsigned(0, CParamValue::TypeBinary); }), 0.0, "0"},
        {"hexadecimal", make([](CParamValue& s) { s.SetUnsigned(255, CParamValue::TypeHex); }), 255.0, "0xFF"},
        {"truth value with text", make([](CParamValue& s) {
             s.SetText("Fan on");
             s.SetUnsigned(1, CParamValue::TypeBoolText);
         }),
         1.0, "Fan on"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.sample.AsDouble(), c.number) << c.what;
        EXPECT_EQ(c.sample.ToString(), c.text) << c.what;
    }
}

TEST(ParamValueTest, RawFloatKeepsItsBitPatternApartFromTheConvertedType)
{
    CParamValue sample;
    // SetRawFloat stores the float's four bytes, 0x41480000 for 12.5, and sets both the raw float
    // flag and TypeFloat.
    sample.SetRawFloat(12.5f);
    EXPECT_TRUE(sample.IsRawFloat());
    EXPECT_EQ(sample.GetRawCount(), 4);
    EXPECT_EQ(RawBytes(sample, 4), (std::vector<uint8_t>{0x41, 0x48, 0x00, 0x00}));
    EXPECT_EQ(sample.GetType(), CParamValue::TypeFloat);
    EXPECT_EQ(sample.AsDouble(), 12.5);

    // Integer raw bytes never count as a float, whatever the converted type says.
    sample.SetRawValue(7, 1);
    EXPECT_FALSE(sample.IsRawFloat());
    CParamValue converted = RawSample({7});
    converted.SetFloat(7.0f);
    EXPECT_FALSE(converted.IsRawFloat());
}

TEST(ParamValueTest, CopiesKeepEveryField)
{
    CParamValue sample = RawSample({1, 2, 3});
    sample.SetTime(1234);
    sample.SetText("x");
    // The copy must carry time, raw bytes and converted text together.
    const CParamValue copy = sample;
    EXPECT_EQ(copy.GetTime(), 1234u);
    EXPECT_EQ(copy.GetRawValue(), 0x010203u);
    EXPECT_EQ(copy.ToString(), "x");
}

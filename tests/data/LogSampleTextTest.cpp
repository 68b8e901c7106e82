/*
 * Tests the text forms of log sample values and the readers that take them back. RawDataText,
 * DecimalDataText and SampleTimeText write integers, and RealDataText writes floats. ParseHexData,
 * ParseDecimalData, ParseSampleTime, ParseRealData and IsRealDataText read them. Reals are checked
 * under a decimal-comma locale, so neither writing nor reading may use the process locale's
 * separator. Table-driven cases give every reader the same strings, which shows exactly which
 * kinds of text each one accepts.
 */
#include "data/LogSampleText.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

TEST(LogSampleText, RawDataIsLowerCaseHexadecimalWithoutLeadingZeros)
{
    EXPECT_EQ(RawDataText(0), "0");
    EXPECT_EQ(RawDataText(0x0A), "a");
    EXPECT_EQ(RawDataText(0x1A2B3C), "1a2b3c");
    // Raw text is not limited to 32 bits: a 40-bit value is written in full.
    EXPECT_EQ(RawDataText(0xFFFFFFFFFFull), "ffffffffff");
    EXPECT_EQ(DecimalDataText(4294967295u), "4294967295");
    EXPECT_EQ(SampleTimeText(3500), "3500");
    EXPECT_EQ(SampleTimeText(2147483647u), "2147483647");
    EXPECT_EQ(SampleTimeText(2147483648u), "2147483648") << "times from 2^31 ms on stay positive";
    EXPECT_EQ(SampleTimeText(4294967295u), "4294967295");
}

// Every float, the smallest ones included, reads back bit for bit, and its text has the "."
// by which readers know a real.
TEST(LogSampleText, RealsReadBackExactlyAndAlwaysShowAPoint)
{
    // Set before any formatting, so RealDataText and ParseRealData run where the locale separator
    // is a comma. The search for ',' below then proves the comma never reaches the text.
    ScopedGermanLocale german;
    const float values[] = {0.0f,
                            -0.0f,
                            12.5f,
                            7.0f,
                            -2.5f,
                            0.1f,
                            1e-7f,
                            1.5e-7f,
                            3e-41f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            123456789.0f,
                            1e10f,
                            -1e-30f,
                            std::numeric_limits<float>::infinity()};
    for (float value : values) {
        const std::string text = RealDataText(value);
        EXPECT_TRUE(IsRealDataText(text.c_str())) << text;
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        // Seeded with a value that is not in the list, so a parse that leaves read untouched fails
        // the byte comparison.
        float read = 1234.0f;
        ASSERT_TRUE(ParseRealData(text.c_str(), read)) << text;
        // memcmp rather than == makes -0.0f differ from 0.0f and requires the infinity and
        // denormal bits to match exactly. NaN stays out of the loop and is checked apart with
        // isnan, so its bits need not survive.
        EXPECT_EQ(std::memcmp(&read, &value, sizeof value), 0) << text;
    }
    EXPECT_EQ(RealDataText(7.0f), "7.0");
    // Small values switch to exponent form but still carry the point, with a two-digit exponent.
    EXPECT_EQ(RealDataText(1e-7f), "1.0e-07");
    EXPECT_EQ(RealDataText(12.5f), "12.5");
    float nan = 0.0f;
    ASSERT_TRUE(ParseRealData(RealDataText(std::nanf("")).c_str(), nan));
    EXPECT_TRUE(std::isnan(nan));
}

TEST(LogSampleText, ReadersGiveTheNumberOfEveryDigitText)
{
    // Short texts of digits are read digit by digit, longer ones by from_chars: both sides of
    // that bound, and digits of either case. No number: not a text of that kind.
    const std::optional<uint64_t> none;
    // An empty optional means that reader must reject the text.
    struct Case
    {
        const char* text;
        std::optional<uint64_t> hex;
        std::optional<uint64_t> decimal;
    };
    // The 15- and 16-digit pairs sit on either side of the digit-loop/from_chars bound. Twenty
    // decimal 9-class digits and sixteen f's are the 64-bit maxima of each base, and "12g" fails
    // both.
    const Case cases[] = {
        {"0", 0, 0},
        {"9", 9, 9},
        {"10", 16, 10},
        {"aF", 0xAF, none},
        {"Fa09", 0xFA09, none},
        {"123456789012345", 0x123456789012345ull, 123456789012345ull},
        {"1234567890123456", 0x1234567890123456ull, 1234567890123456ull},
        {"fffffffffffffff", 0xFFFFFFFFFFFFFFFull, none},
        {"ffffffffffffffff", ~uint64_t(0), none},
        {"18446744073709551615", none, ~uint64_t(0)},
        {"12g", none, none},
    };
    for (const Case& c : cases) {
        uint64_t hex = 0, decimal = 0;
        EXPECT_EQ(ParseHexData(c.text, hex) ? std::optional<uint64_t>(hex) : none, c.hex) << c.text;
        EXPECT_EQ(ParseDecimalData(c.text, decimal) ? std::optional<uint64_t>(decimal) : none, c.decimal) << c.text;
    }
    int64_t time = 0;
    ASSERT_TRUE(ParseSampleTime("3599950", time));
    EXPECT_EQ(time, 3599950);
    // Times read back signed into int64_t, although SampleTimeText writes them unsigned.
    ASSERT_TRUE(ParseSampleTime("-2000", time));
    EXPECT_EQ(time, -2000);
}

TEST(LogSampleText, ReadersTakeOnlyWholeNumbers)
{
    struct Case
    {
        const char* text;
        bool time, hex, decimal, real;
    };
    // The whole string must be the number, so spaces, a 0x prefix, a comma and a second point all
    // fail. The time range runs from -2147483648 to 4294967295: one past either end is rejected.
    // Seventeen hex digits overflow 64 bits, so "11223344556677889" fails as hex but not as
    // decimal.
    const Case cases[] = {
        {"0", true, true, true, true},
        {"-3000", true, false, true, true},
        {"1a2b3c", false, true, false, false},
        {"FF", false, true, false, false},
        {"12.5", false, false, false, true},
        {"+1.5", false, false, false, true},
        {"12,5", false, false, false, false},
        {"", false, false, false, false},
        {" 7", false, false, false, false},
        {"7 ", false, false, false, false},
        {"0x1f", false, false, false, false},
        {"1.2.3", false, false, false, false},
        {"abc", false, true, false, false},
        {"zz", false, false, false, false},
        {"99999999999", false, true, true, true},
        {"11223344556677889", false, false, true, true},
        {"4294967295", true, true, true, true},
        {"4294967296", false, true, true, true},
        {"-2147483648", true, false, true, true},
        {"-2147483649", false, false, true, true},
    };
    for (const Case& c : cases) {
        int64_t time = 0;
        uint64_t number = 0;
        float real = 0.0f;
        EXPECT_EQ(ParseSampleTime(c.text, time), c.time) << "time " << c.text;
        EXPECT_EQ(ParseHexData(c.text, number), c.hex) << "hex " << c.text;
        EXPECT_EQ(ParseDecimalData(c.text, number), c.decimal) << "decimal " << c.text;
        EXPECT_EQ(ParseRealData(c.text, real), c.real) << "real " << c.text;
    }
    uint64_t number = 0;
    // The decimal reader takes a leading minus even though it stores into an unsigned value.
    ASSERT_TRUE(ParseDecimalData("-1", number));
    EXPECT_EQ(number, ~uint64_t(0)) << "a negative integer keeps its two's complement";
    int64_t time = 0;
    // A null text is rejected, not read.
    EXPECT_FALSE(ParseSampleTime(nullptr, time));
}

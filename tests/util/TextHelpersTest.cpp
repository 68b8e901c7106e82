#include "util/TextHelpers.h"
#include "util/Utf8Validity.h"
#include "util/Crc16.h"
#include "util/StringTable.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

TEST(ParseDecimal, AcceptsOnlyWholeNumbersAndClampsTo32Bits)
{
    struct Case
    {
        const char* text;
        int32_t expected;
    };
    const Case cases[] = {
        {"12", 12},
        {" 12", 12},
        {"12 ", -1},
        {"", 0},
        {nullptr, -1},
        {"-5", -5},
        {"+7", 7},
        {"1.5", -1},
        {"abc", -1},
        {"0x10", -1},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999", INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDecimal(c.text), c.expected) << (c.text ? c.text : "(null)");
}

TEST(ParseHex, SkipsThePrefixAndClampsAbove0x7FFFFFFF)
{
    struct Case
    {
        const char* text;
        int32_t expected;
    };
    const Case cases[] = {
        {"1F", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {" 1f", 31},
        {"0x", -1},
        {"", 0},
        {nullptr, -1},
        {"G", -1},
        {"1F ", -1},
        {"7fffffff", INT32_MAX},
        {"FFFFFFFF", INT32_MAX},
        {"0x80000000", INT32_MAX},
        {"-80000001", INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHex(c.text), c.expected) << (c.text ? c.text : "(null)");
}

TEST(Parse64, WideParsersKeepAll64Bits)
{
    EXPECT_EQ(ParseDecimal64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(ParseDecimal64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(ParseDecimal64("12a"), -1);
    EXPECT_EQ(ParseDecimal64(""), 0);
    EXPECT_EQ(ParseDecimal64(nullptr), -1);

    EXPECT_EQ(ParseHex64("FFFFFFFFFFFFFFFF"), UINT64_MAX) << "the same bits as the failure value";
    EXPECT_EQ(ParseHex64("0x8000000000000000"), 0x8000000000000000ull);
    EXPECT_EQ(ParseHex64("10"), 16u);
    EXPECT_EQ(ParseHex64("0x"), UINT64_MAX);
    EXPECT_EQ(ParseHex64("x1"), UINT64_MAX);
    EXPECT_EQ(ParseHex64(""), 0u);

    EXPECT_EQ(ParseAutoBase64("0x10"), 16);
    EXPECT_EQ(ParseAutoBase64("10"), 10);
    EXPECT_EQ(ParseAutoBase64("0X10"), -1) << "only a lower-case x marks hexadecimal";
    EXPECT_EQ(ParseAutoBase64("0x"), -1);
    EXPECT_EQ(ParseAutoBase64("0x7FFFFFFFFFFFFFFF"), INT64_MAX);
}

TEST(HasHexPrefix, NeedsALowerCaseXAndADigitAfterIt)
{
    EXPECT_TRUE(HasHexPrefix("0x1"));
    EXPECT_FALSE(HasHexPrefix("0x"));
    EXPECT_FALSE(HasHexPrefix("0X1"));
    EXPECT_FALSE(HasHexPrefix("x01"));
    EXPECT_FALSE(HasHexPrefix(""));
    EXPECT_FALSE(HasHexPrefix(nullptr));
}

TEST(FormatSignificant, ShowsFourSignificantDigits)
{
    struct Case
    {
        double value;
        const char* text;
        const char* mask;
    };
    const Case cases[] = {
        {0.0, "0.0", ".0"},         {-0.0, "0.0", ".0"},         {0.5, "0.5000", ".0###"},
        {0.25, "0.2500", ".0###"},  {-0.25, "-0.2500", ".0###"}, {0.00001, "0.0000", ".0###"},
        {-5.5, "-5.500", ".0##"},   {9.99999, "10.000", ".0##"}, {12.345, "12.35", ".0#"},
        {123.45, "123.5", ".0"},    {1234.5, "1234.5", ".0"},    {12345.6, "12345", ".0"},
        {-12345.6, "-12345", ".0"}, {99999.9, "99999", ".0"},    {4e9, "4000000000", ".0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatSignificant(c.value), c.text) << c.value;
        EXPECT_EQ(FormatSignificantMask(c.value), c.mask) << c.value;
    }
}

namespace {

// FormatSignificant as it was first written, with its digit count and to_chars in full: the
// quicker formatting must not move a single byte from it.
std::string FormerFormatSignificant(double x)
{
    if (x == 0.0)
        return "0.0";
    if (!std::isfinite(x))
        return FormatC("%f", x);
    double integerPart = std::trunc(std::fabs(x));
    int digits = 0;
    while (integerPart >= 1.0) {
        integerPart = std::trunc(integerPart / 10.0);
        ++digits;
    }
    const double shown = digits >= 5 ? std::trunc(x) : x;
    const int decimals = digits >= 5 ? 0 : kSignificantDigits - (digits == 4 ? 3 : digits);
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, shown, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

// Values where formatting goes wrong first: zeros, the edges of float and double, infinities
// and NaNs, the floats around each change of the number of decimals and around the values
// that round up into another digit, exact halves (ties), and many floats and doubles at random.
std::vector<double> SignificantProbes()
{
    std::vector<double> values = {0.0,
                                  -0.0,
                                  std::numeric_limits<float>::denorm_min(),
                                  std::numeric_limits<float>::min(),
                                  std::numeric_limits<float>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  0x1p63,
                                  0x1p64,
                                  1e19,
                                  1e300,
                                  0.1,
                                  2.0 / 3.0,
                                  1234.56789012345};
    for (double edge : {1.0, 10.0, 100.0, 1000.0, 10000.0, 0.99995, 9.9995, 99.995, 999.95, 9999.95, 0.00005, 0.00015,
                        4294967296.0}) {
        float below = static_cast<float>(edge), above = below;
        for (int step = 0; step < 64; ++step) {
            values.push_back(below);
            values.push_back(above);
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, std::numeric_limits<float>::infinity());
        }
        values.push_back(std::nextafter(edge, 0.0));
        values.push_back(std::nextafter(edge, 1e300));
    }
    for (int power = 1; power <= 8; ++power) {
        for (int numerator = 1; numerator < 4000; ++numerator)
            values.push_back(std::ldexp(numerator, -power));
    }
    std::mt19937 random(7);
    for (int i = 0; i < 100000; ++i) {
        const uint32_t bits = static_cast<uint32_t>(random());
        float value;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
        values.push_back(std::uniform_real_distribution<float>(-20000.0f, 20000.0f)(random));
    }
    for (int i = 0; i < 50000; ++i)
        values.push_back(std::pow(10.0, std::uniform_real_distribution<double>(-6.0, 12.0)(random)));
    const size_t count = values.size();
    for (size_t i = 0; i < count; ++i)
        values.push_back(-values[i]);
    return values;
}

} // namespace

TEST(FormatSignificant, FormatsEveryValueAsTheFormerFormatting)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the install script generates de_DE.UTF-8";
    int differences = 0;
    for (double value : SignificantProbes()) {
        std::string appended = "x;";
        AppendSignificant(appended, value);
        const std::string expected = FormerFormatSignificant(value);
        if (appended != "x;" + expected || FormatSignificant(value) != expected) {
            if (++differences <= 10)
                ADD_FAILURE() << FormatC("%.17g", value) << " gives " << appended << ", was " << expected;
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(FormatSignificant(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(FormatSignificant(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(FormatSignificant(-0.00001), "-0.0000");
    EXPECT_EQ(FormatSignificant(0.03125), "0.0312") << "a tie rounds to the even digit";
    EXPECT_EQ(FormatSignificant(0.09375), "0.0938");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(FormatMsTime, PrintsHoursMinutesSecondsAndMilliseconds)
{
    struct Case
    {
        int64_t ms;
        const char* point;
        const char* colons;
    };
    const Case cases[] = {
        {0, "0:00:00.000", "0:00:00:000"},          {3723004, "1:02:03.004", "1:02:03:004"},
        {90000000, "25:00:00.000", "25:00:00:000"}, {59999, "0:00:59.999", "0:00:59:999"},
        {-1500, "0:00:-1.-500", "0:00:-1:-500"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatMsTime(c.ms), c.point) << c.ms;
        EXPECT_EQ(FormatMsTimeColons(c.ms), c.colons) << c.ms;
    }
}

TEST(HexDump, TwoUpperCaseDigitsAndABlankPerByte)
{
    const uint8_t bytes[] = {0x01, 0xAB, 0x00, 0xFF};
    EXPECT_EQ(HexDump(bytes, 2), "01 AB ");
    EXPECT_EQ(HexDump(bytes, 4), "01 AB 00 FF ");
    EXPECT_EQ(HexDump(bytes, 0), "");
}

TEST(Crc16Xmodem, MatchesThePublishedCheckValues)
{
    struct Case
    {
        std::string bytes;
        uint16_t crc;
    };
    const Case cases[] = {
        {"123456789", 0x31C3},
        {"", 0x0000},
        {"A", 0x58E5},
        {std::string("\xFF\x00\x13", 3), 0xED31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crc16_xmodem(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.crc) << c.bytes;
}

TEST(IsAllDigits, OnlyDecimalDigits)
{
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123456789"));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits(" 1"));
    EXPECT_FALSE(IsAllDigits("-1"));
}

TEST(EscapeHtml, ShowsMarkupCharactersLiterally)
{
    struct Case
    {
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        {"", ""},
        {"1.6", "1.6"},
        {"1.3<BR/>", "1.3&lt;BR/&gt;"},
        {"a & b", "a &amp; b"},
        {"&amp;", "&amp;amp;"},
        {"say \"hi\" 'now'", "say &quot;hi&quot; &#39;now&#39;"},
        {"Fa\xC3\xA7"
         "ade",
         "Fa\xC3\xA7"
         "ade"}, // UTF-8 passes unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeHtml(c.text), c.escaped) << c.text;
}

TEST(LoadResString, ReturnsTheTextOrEmpty)
{
    EXPECT_EQ(LoadResString(58), "Transfer in Progress");
    EXPECT_EQ(LoadResString(2), "");
}

// Numbers in files and protocols must not follow a decimal-comma locale.
TEST(NumbersAndLocale, DecimalCommaLocaleChangesNothing)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the install script generates de_DE.UTF-8";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5") << "the locale really uses a decimal comma";

    EXPECT_EQ(FormatSignificant(0.5), "0.5000");
    EXPECT_EQ(FormatSignificant(1234.5), "1234.5");
    EXPECT_EQ(FormatC("%g;%.2f", 1.5, -0.25), "1.5;-0.25");
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble(" -2.25e1xyz"), -22.5);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("1,5"), 1.0);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(FormatC, LongTextsAreNotCut)
{
    const std::string text(1000, 'y');
    EXPECT_EQ(FormatC("<%s>", text.c_str()), "<" + text + ">");
}

// Well-formed UTF-8 against the byte sequences a reader must not take for characters; checked
// against the standard's table of well-formed sequences at each boundary.
TEST(IsUtf8, OnlyWellFormedSequences)
{
    struct Case
    {
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"", true},
        {"plain ASCII", true},
        {std::string("nul\0inside", 10), true},
        {"Temp\xC3\xA9rature", true},
        {"\xE2\x82\xAC 100", true},
        {"\xF0\x9F\x9A\x97", true},
        {"\xF4\x8F\xBF\xBF", true}, // U+10FFFF
        {"\xED\x9F\xBF", true}, // U+D7FF, before the surrogates
        {"Caf\xE9", false}, // ISO-8859-1
        {"Caf\xE9\"", false}, // a lead byte that would take the quote along
        {"\x80", false}, // a stray continuation byte
        {"\xC3", false}, // cut short
        {"\xE2\x82", false}, // cut short
        {"\xC0\xAF", false}, // overlong "/"
        {"\xC1\xBF", false}, // overlong
        {"\xE0\x9F\xBF", false}, // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", false}, // overlong four-byte form
        {"\xED\xA0\x80", false}, // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xF5\x80\x80\x80", false}, // no lead byte at all
        {"\xE2\x28\xA1", false}, // a second byte that continues nothing
        {"\xF0\x9F\x9A\x28", false}, // a last byte that continues nothing
        {"100\xA0km", false}, // an ISO-8859-1 no-break space
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << HexDump(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        // Handed over in two pieces, cut anywhere, and long enough to pass eight bytes at a time:
        // the same answer, and a character cut short only at the very end is no fault yet.
        const std::string bytes = std::string(9, 'a') + c.bytes + std::string(9, 'a');
        for (size_t cut = 0; cut <= bytes.size(); ++cut) {
            CUtf8Validity validity;
            validity.Take(bytes.data(), cut);
            const bool headValid = validity.IsValid();
            validity.Take(bytes.data() + cut, bytes.size() - cut);
            EXPECT_EQ(validity.IsWhole(), c.utf8) << cut;
            EXPECT_TRUE(headValid || !c.utf8) << cut;
        }
    }
}

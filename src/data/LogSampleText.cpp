#include "data/LogSampleText.h"

#include "data/BitField.h"
#include "data/ParamValue.h"
#include "util/TextHelpers.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of each byte as a hexadecimal digit of either case, 16 for any other byte.
struct HexDigitValues
{
    constexpr HexDigitValues()
    {
        for (int c = 0; c < 256; ++c)
            values[c] = 16;
        for (int d = 0; d < 10; ++d)
            values['0' + d] = static_cast<uint8_t>(d);
        for (int d = 0; d < 6; ++d)
            values['a' + d] = values['A' + d] = static_cast<uint8_t>(10 + d);
    }
    uint8_t values[256]{};
};

constexpr HexDigitValues kHexDigits;

// The value of a digit of the base (10 or 16), or base for any other byte.
unsigned DigitValue(char c, unsigned base)
{
    if (base == 16)
        return kHexDigits.values[static_cast<unsigned char>(c)];
    const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
    return digit < 10 ? digit : base;
}

// A text of digits alone, too short to leave the range of any type the readers ask for, read
// digit by digit: every sample of a log has a time and a data text, and most are such texts,
// so this is most of what reading a large log costs beyond its parse. Anything else goes to
// from_chars, which gives the same number for these texts.
template <class Number>
bool ParseShortDigits(std::string_view text, Number& number, unsigned base)
{
    // 15 digits of base 16 are 60 bits, of base 10 fewer: they fit every type asked for.
    static_assert(sizeof(Number) >= sizeof(uint64_t), "short digit texts fit in 64 bits");
    const size_t kMostDigits = 15;
    if (text.empty() || text.size() > kMostDigits)
        return false;
    uint64_t value = 0;
    for (const char c : text) {
        const unsigned digit = DigitValue(c, base);
        if (digit >= base)
            return false;
        value = value * base + digit;
    }
    number = static_cast<Number>(value);
    return true;
}

// from_chars takes no "+" and no white space, and reads the same in every locale.
template <class Number>
bool ParseWhole(std::string_view text, Number& number, int base)
{
    if (ParseShortDigits(text, number, static_cast<unsigned>(base)))
        return true;
    const char* end = text.data() + text.size();
    Number value = 0;
    const std::from_chars_result result = std::from_chars(text.data(), end, value, base);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    number = value;
    return true;
}

} // namespace

std::string RawDataText(uint64_t number)
{
    char buffer[20];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, number, 16);
    return std::string(buffer, result.ptr);
}

std::string DecimalDataText(uint64_t number)
{
    char buffer[24];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, number, 10);
    return std::string(buffer, result.ptr);
}

std::string DecimalOrRealDataText(const CParamValue& sample)
{
    if (sample.IsRawFloat())
        return RealDataText(LowWordAsFloat(static_cast<int64_t>(sample.GetRawValue())));
    return DecimalDataText(sample.GetRawValue());
}

std::string RealDataText(float number)
{
    std::string text = FormatShortest(number);
    if (text.find('.') != std::string::npos)
        return text;
    // "1e-07" becomes "1.0e-07", "12" becomes "12.0"; "inf" and "nan" read back with ".0" too.
    const size_t exponent = text.find('e');
    text.insert(exponent == std::string::npos ? text.size() : exponent, ".0");
    return text;
}

std::string SampleTimeText(uint32_t timeMs)
{
    char buffer[16];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, timeMs, 10);
    return std::string(buffer, result.ptr);
}

bool ParseSampleTime(const char* text, int64_t& timeMs)
{
    return text && ParseSampleTime(std::string_view(text), timeMs);
}

bool ParseSampleTime(std::string_view text, int64_t& timeMs)
{
    int64_t value = 0;
    if (!ParseWhole(text, value, 10) || value < INT32_MIN || value > static_cast<int64_t>(UINT32_MAX))
        return false;
    timeMs = value;
    return true;
}

bool ParseHexData(const char* text, uint64_t& number)
{
    return text && ParseHexData(std::string_view(text), number);
}

bool ParseHexData(std::string_view text, uint64_t& number)
{
    return ParseWhole(text, number, 16);
}

bool ParseDecimalData(const char* text, uint64_t& number)
{
    return text && ParseDecimalData(std::string_view(text), number);
}

bool ParseDecimalData(std::string_view text, uint64_t& number)
{
    if (text.empty() || text[0] != '-')
        return ParseWhole(text, number, 10);
    int64_t negative = 0;
    if (!ParseWhole(text, negative, 10))
        return false;
    number = static_cast<uint64_t>(negative);
    return true;
}

bool ParseRealData(const char* text, float& number)
{
    return text && ParseRealData(std::string_view(text), number);
}

bool ParseRealData(std::string_view view, float& number)
{
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    // "inf.0" and "nan.0": a number that is not finite, with the "." every real text carries.
    if (view.size() > 2 && view.substr(view.size() - 2) == ".0" && !IsDecimalDigit(view[view.size() - 3]))
        view.remove_suffix(2);
    float value = 0.0f;
    const std::from_chars_result result = std::from_chars(view.data(), view.data() + view.size(), value);
    if (result.ec != std::errc() || result.ptr != view.data() + view.size())
        return false;
    number = value;
    return true;
}

bool IsRealDataText(const char* text)
{
    return text && IsRealDataText(std::string_view(text));
}

bool IsRealDataText(std::string_view text)
{
    return text.find('.') != std::string_view::npos;
}

#include "util/TextHelpers.h"

#include "util/Utf8Validity.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

#include <unistd.h>

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches this thread to the C locale for the life of the guard.
class CLocaleGuard
{
public:
    CLocaleGuard() : m_previous(uselocale(CLocale())) {}
    ~CLocaleGuard() { uselocale(m_previous); }

private:
    locale_t m_previous;
};

int32_t ClampTo32(long long value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool WholeTextUsed(const char* end)
{
    return end && *end == '\0';
}

// Digits of the integer part of |x|; 0 when that part is 0.
int IntegerDigits(double x)
{
    double integerPart = std::trunc(std::fabs(x));
    int digits = 0;
    while (integerPart >= 1.0) {
        integerPart = std::trunc(integerPart / 10.0);
        ++digits;
    }
    return digits;
}

} // namespace

std::string FormatC(const char* format, ...)
{
    CLocaleGuard cLocale;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int needed = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string text;
    if (needed < 0) {
        va_end(copy);
        return text;
    }
    if (static_cast<size_t>(needed) < sizeof small) {
        text.assign(small, static_cast<size_t>(needed));
    } else {
        std::vector<char> large(static_cast<size_t>(needed) + 1);
        vsnprintf(large.data(), large.size(), format, copy);
        text.assign(large.data(), static_cast<size_t>(needed));
    }
    va_end(copy);
    return text;
}

namespace {

template <typename Real>
std::string FormatShortestReal(Real x)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string FormatShortest(float x)
{
    return FormatShortestReal(x);
}

std::string FormatShortest(double x)
{
    return FormatShortestReal(x);
}

double ParseLeadingDouble(const char* text)
{
    if (!text)
        return 0.0;
    return strtod_l(text, nullptr, CLocale());
}

namespace {

// printf's "%.*f" in the C locale, appended: to_chars rounds the same way, without printf's cost.
void AppendFixed(std::string& text, double x, int decimals)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        text += FormatC("%.*f", decimals, x);
        return;
    }
    text.append(buffer, result.ptr);
}

// Decimals of FormatSignificant for a magnitude below 10000: 4 minus its integer digits, 4
// digits counted as 3.
int SignificantDecimals(double magnitude)
{
    const int digits = int(magnitude >= 1.0) + int(magnitude >= 10.0) + int(magnitude >= 100.0);
    return kSignificantDigits - digits;
}

// "%.*f" of a magnitude below 10000 that a float holds, as every value of a sample is: its
// product with 10^decimals is exact in a double, and that product rounded half to even is what
// printf shows, digit for digit. False for other values.
bool AppendFloatFixed(std::string& text, double x, int decimals)
{
    static const uint32_t kPowers[] = {1, 10, 100, 1000, 10000};
    if (static_cast<double>(static_cast<float>(x)) != x)
        return false;
    const double scaled = std::fabs(x) * kPowers[decimals];
    uint32_t units = static_cast<uint32_t>(scaled);
    const double rest = scaled - units;
    // Without branches: whether a value rounds up follows no pattern a processor could learn.
    units += static_cast<uint32_t>(rest > 0.5) | (static_cast<uint32_t>(rest == 0.5) & units & 1u);
    char buffer[16];
    char* const end = buffer + sizeof buffer;
    char* begin = end;
    for (int place = 0; place < decimals; ++place, units /= 10)
        *--begin = static_cast<char>('0' + units % 10);
    *--begin = '.';
    do {
        *--begin = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (x < 0.0)
        *--begin = '-';
    text.append(begin, static_cast<size_t>(end - begin));
    return true;
}

} // namespace

std::string FormatSignificant(double x)
{
    std::string text;
    AppendSignificant(text, x);
    return text;
}

void AppendSignificant(std::string& text, double x)
{
    if (x == 0.0) {
        text += "0.0";
        return;
    }
    if (!std::isfinite(x)) {
        text += FormatC("%f", x);
        return;
    }
    const double magnitude = std::fabs(x);
    if (magnitude >= 10000.0) {
        // Converting to an integer drops the fraction as trunc does.
        if (magnitude < 0x1p63) {
            char buffer[24];
            text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(x)).ptr);
        } else {
            AppendFixed(text, std::trunc(x), 0);
        }
        return;
    }
    const int decimals = SignificantDecimals(magnitude);
    if (!AppendFloatFixed(text, x, decimals))
        AppendFixed(text, x, decimals);
}

std::string FormatSignificantMask(double x)
{
    std::string mask = ".0";
    if (x == 0.0 || !std::isfinite(x))
        return mask;
    int digits = IntegerDigits(x);
    if (digits == 4)
        digits = 3;
    const int hashes = kSignificantDigits - digits - 1;
    if (hashes > 0)
        mask.append(static_cast<size_t>(hashes), '#');
    return mask;
}

bool HasHexPrefix(const char* text)
{
    return text && text[0] == '0' && text[1] == 'x' && text[2] != '\0';
}

int32_t ParseDecimal(const char* text)
{
    if (!text)
        return -1;
    char* end = nullptr;
    const long long value = strtoll(text, &end, 10);
    return WholeTextUsed(end) ? ClampTo32(value) : -1;
}

int32_t ParseHex(const char* text)
{
    if (!text)
        return -1;
    const char* digits = HasHexPrefix(text) ? text + 2 : text;
    char* end = nullptr;
    const long long value = strtoll(digits, &end, 16);
    return WholeTextUsed(end) ? ClampTo32(value) : -1;
}

int64_t ParseDecimal64(const char* text)
{
    if (!text)
        return -1;
    char* end = nullptr;
    const long long value = strtoll(text, &end, 10);
    return WholeTextUsed(end) ? value : -1;
}

uint64_t ParseHex64(const char* text)
{
    if (!text)
        return UINT64_MAX;
    const char* digits = HasHexPrefix(text) ? text + 2 : text;
    char* end = nullptr;
    const unsigned long long value = strtoull(digits, &end, 16);
    return WholeTextUsed(end) ? value : UINT64_MAX;
}

int64_t ParseAutoBase64(const char* text)
{
    if (!text)
        return -1;
    const bool hex = HasHexPrefix(text);
    char* end = nullptr;
    const long long value = strtoll(hex ? text + 2 : text, &end, hex ? 16 : 10);
    return WholeTextUsed(end) ? value : -1;
}

namespace {

struct MsTimeParts
{
    long long hours, minutes, seconds, milliseconds;
};

MsTimeParts SplitMsTime(int64_t ms)
{
    MsTimeParts parts;
    parts.hours = ms / 3600000;
    parts.minutes = (ms / 60000) % 60;
    parts.seconds = (ms / 1000) % 60;
    parts.milliseconds = ms % 1000;
    return parts;
}

char* AppendZeroPadded(char* out, long long value, int width)
{
    for (int place = width - 1; place >= 0; --place, value /= 10)
        out[place] = static_cast<char>('0' + value % 10);
    return out + width;
}

// "%lld:%02lld:%02lld<separator>%03lld" of a time that is not negative, without printf's
// cost: an export formats one per row.
std::string FormatNonNegativeMsTime(const MsTimeParts& p, char separator)
{
    char buffer[40];
    char* end = std::to_chars(buffer, buffer + 24, p.hours).ptr;
    *end++ = ':';
    end = AppendZeroPadded(end, p.minutes, 2);
    *end++ = ':';
    end = AppendZeroPadded(end, p.seconds, 2);
    *end++ = separator;
    end = AppendZeroPadded(end, p.milliseconds, 3);
    return std::string(buffer, end);
}

} // namespace

std::string FormatMsTime(int64_t ms)
{
    const MsTimeParts p = SplitMsTime(ms);
    if (ms >= 0)
        return FormatNonNegativeMsTime(p, '.');
    return FormatC("%lld:%02lld:%02lld.%03lld", p.hours, p.minutes, p.seconds, p.milliseconds);
}

std::string FormatMsTimeColons(int64_t ms)
{
    const MsTimeParts p = SplitMsTime(ms);
    if (ms >= 0)
        return FormatNonNegativeMsTime(p, ':');
    return FormatC("%lld:%02lld:%02lld:%03lld", p.hours, p.minutes, p.seconds, p.milliseconds);
}

std::string HexDump(const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
        text += ' ';
    }
    return text;
}

bool RemoveFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool IsAllDigits(const std::string& text)
{
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::string EscapeHtml(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

std::string TrimWhiteSpace(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string ToUpperAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool IsUtf8(const std::string& bytes)
{
    CUtf8Validity validity;
    validity.Take(bytes.data(), bytes.size());
    return validity.IsWhole();
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsAscii(const std::string& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::u32string Utf8Characters(const std::string& bytes)
{
    std::u32string characters;
    characters.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t character = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k)
            character = (character << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        characters += character;
        i += length;
    }
    return characters;
}

void AppendUtf8(std::string& text, char32_t character)
{
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (character < 0x80) {
        text += byte(character);
    } else if (character < 0x800) {
        text += byte(0xC0 | (character >> 6));
        text += byte(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        text += byte(0xE0 | (character >> 12));
        text += byte(0x80 | ((character >> 6) & 0x3F));
        text += byte(0x80 | (character & 0x3F));
    } else if (character <= 0x10FFFF) {
        text += byte(0xF0 | (character >> 18));
        text += byte(0x80 | ((character >> 12) & 0x3F));
        text += byte(0x80 | ((character >> 6) & 0x3F));
        text += byte(0x80 | (character & 0x3F));
    }
}

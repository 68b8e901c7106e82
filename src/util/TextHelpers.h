#pragma once
// Text, number and time helpers shared by every subsystem. Files and protocols must read and
// write numbers the same in every locale, so nothing here depends on the user's locale.
#include <cstddef>
#include <cstdint>
#include <string>

// Significant digits of displayed values.
const int kSignificantDigits = 4;

// A value with 4 significant digits: "0.0" for zero, plain integers from 5 digits on,
// else fixed-point with 4 minus the integer digits (4 counted as 3) after the point.
std::string FormatSignificant(double x);
// FormatSignificant appended to the text, for callers that format many values into one text.
void AppendSignificant(std::string& text, double x);
// The display mask of the digital gauges that matches FormatSignificant.
std::string FormatSignificantMask(double x);

// Strict parsers: the whole text must be a number (leading white space allowed), else -1.
// An empty text gives 0; a missing text gives -1. The 32-bit parsers clamp to 32-bit limits.
int32_t ParseDecimal(const char* text);
int32_t ParseHex(const char* text);
int64_t ParseDecimal64(const char* text);
uint64_t ParseHex64(const char* text);
int64_t ParseAutoBase64(const char* text);
inline int32_t ParseDecimal(const std::string& text)
{
    return ParseDecimal(text.c_str());
}
inline int32_t ParseHex(const std::string& text)
{
    return ParseHex(text.c_str());
}
inline int64_t ParseDecimal64(const std::string& text)
{
    return ParseDecimal64(text.c_str());
}
inline uint64_t ParseHex64(const std::string& text)
{
    return ParseHex64(text.c_str());
}
inline int64_t ParseAutoBase64(const std::string& text)
{
    return ParseAutoBase64(text.c_str());
}

// The value of a hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);

// True when the text is longer than 2 characters and begins with "0x" (lower-case x only).
bool HasHexPrefix(const char* text);

// The leading number of a text as atof reads it in the C locale (0 when there is none).
double ParseLeadingDouble(const char* text);
// The shortest text that reads back as the same value ("0.1", "1e-07", "1726"); C locale.
std::string FormatShortest(float x);
std::string FormatShortest(double x);
// printf-style formatting in the C locale, whatever the user's locale is.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when the bytes are well-formed UTF-8 (ASCII included): no stray continuation byte, no
// sequence cut short, no overlong form, no surrogate, nothing above U+10FFFF.
bool IsUtf8(const std::string& bytes);
// True when no byte is above 127.
bool IsAscii(const std::string& bytes);
// The characters of well-formed UTF-8 (IsUtf8).
std::u32string Utf8Characters(const std::string& bytes);
// The character in UTF-8; a code point beyond U+10FFFF adds nothing.
void AppendUtf8(std::string& text, char32_t character);

// "h:mm:ss.mmm" and "h:mm:ss:mmm"; hours are not limited to 24, negative counts give
// negative parts.
std::string FormatMsTime(int64_t ms);
std::string FormatMsTimeColons(int64_t ms);

// "%2.2X " for each byte, a blank after the last one too.
std::string HexDump(const uint8_t* bytes, size_t count);

// Deletes a file; false when the system refuses.
bool RemoveFile(const std::string& path);
// The text without blanks, tabs and line breaks at either end.
std::string TrimWhiteSpace(const std::string& text);
// The text with a-z turned into A-Z; other bytes unchanged.
std::string ToUpperAscii(std::string text);
// Every character is a decimal digit; true for the empty text.
bool IsAllDigits(const std::string& text);
// The text as HTML shows it literally: &, <, >, " and ' become character references.
std::string EscapeHtml(const std::string& text);

#pragma once
// The texts of sample times and sample data in the "log_data" element. Raw data is a
// lower-case hexadecimal number without prefix or leading zeros; a sample that holds a
// single-precision number is written as a real that always shows a "." (readers take a data
// text with a "." for a real) and reads back as the same number. Nothing follows the locale.
#include <cstdint>
#include <string>
#include <string_view>

class CParamValue;

// The raw bytes read as one big-endian number: "0" for zero, else hexadecimal digits.
std::string RawDataText(uint64_t number);
// The raw number in decimal, beside reals in one channel (a text without "." is no real).
std::string DecimalDataText(uint64_t number);
// The shortest text that reads back as the same float, with a "." in it ("7.0", "1.5e-07").
std::string RealDataText(float number);
// The sample's raw number as a channel of reals holds it: a real for a sample that holds a
// single-precision number, else the number in decimal.
std::string DecimalOrRealDataText(const CParamValue& sample);
// A sample time in milliseconds as an unsigned decimal number.
std::string SampleTimeText(uint32_t timeMs);

// Strict readers: the whole text must be the number, else false and the value unchanged.
// A time is a whole number from -2^31 (files keep times before a log's start as negative
// numbers) to 2^32 - 1.
bool ParseSampleTime(const char* text, int64_t& timeMs);
bool ParseSampleTime(std::string_view text, int64_t& timeMs);
bool ParseHexData(const char* text, uint64_t& number);
bool ParseHexData(std::string_view text, uint64_t& number);
// A decimal integer; a negative one gives its two's complement.
bool ParseDecimalData(const char* text, uint64_t& number);
bool ParseDecimalData(std::string_view text, uint64_t& number);
bool ParseRealData(const char* text, float& number);
bool ParseRealData(std::string_view text, float& number);
// Readers take a data text with a "." for a real.
bool IsRealDataText(const char* text);
bool IsRealDataText(std::string_view text);

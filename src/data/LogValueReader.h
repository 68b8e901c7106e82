#pragma once
// The samples of one "values" element, value by value. The first value decides the form for
// all: with the attribute names ("time", "data") or ("t", "d") and a data text holding a ".",
// every data text is a real when it has a "." and a decimal integer when not; otherwise every
// data text is a raw number in hexadecimal. A value's first attribute is its time and its last
// its data. Both "log_data" readers (the parsed element and the stream) read values through it,
// so they agree on every sample and every reason.
#include "data/LogChannelXml.h"
#include "data/ParamValue.h"

#include <cstdint>
#include <string>
#include <string_view>

class TiXmlElement;

class CLogValueReader
{
public:
    CLogValueReader(const TiXmlElement& values, const TiXmlElement& first, const LogTimeShift& shift);

    // Reads value number index from the texts of its first and last attribute (time null: the
    // value has no attribute). False, with the reason, when a text is not a number of its kind.
    bool Read(const char* time, const char* data, int32_t index, std::string& error);
    // The same for a value that has attributes, its texts given by their bounds.
    bool Read(std::string_view time, std::string_view data, int32_t index, std::string& error);
    // The sample of the last value read.
    const CParamValue& GetSample() const { return m_sample; }
    bool HasReals() const { return m_hasReals; }

    // A time text from earliestAccepted on that lies before the log's start, else 0. A malformed
    // time counts as 0: it is reported when the values are read.
    static int32_t NegativeTime(const char* time, int32_t earliestAccepted);
    static int32_t NegativeTime(std::string_view time, int32_t earliestAccepted);

private:
    bool ReadData(std::string_view text);

    LogTimeShift m_shift;
    uint8_t m_size;
    bool m_realForm = false;
    bool m_hasReals = false;
    CParamValue m_sample;
};

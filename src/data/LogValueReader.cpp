/*
 * Reads the time and data texts of a log's values into one sample, in a form settled once from the
 * first value: hexadecimal raw data, or decimal and real texts when that value's data holds a ".".
 * The constructor fixes the raw size and the form, and each Read parses one value into m_sample or
 * gives a reason naming the value's index. NegativeTime gives a value's time only when it is
 * negative and not before the earliest accepted time.
 */
#include "data/LogValueReader.h"

#include "data/LogSampleText.h"
#include "util/EventLog.h"
#include "xml/XmlAttributes.h"

#include <cstring>

#include <tinyxml.h>

namespace {

// Texts from a file are quoted in a reason only this far.
const size_t kQuotedLength = 40;

std::string Quoted(std::string_view text)
{
    std::string quoted(text);
    if (quoted.size() > kQuotedLength)
        quoted = quoted.substr(0, kQuotedLength) + "...";
    return "\"" + quoted + "\"";
}

// The raw byte count of the samples: "size", or for a size above 5 the byte count of the
// first data text.
uint8_t SampleSize(const TiXmlElement& values, const TiXmlElement& first)
{
    const uint8_t size = static_cast<uint8_t>(GetAttributeInt(&values, "size"));
    if (size <= CParamValue::kMaxRawBytes)
        return size;
    // With a size beyond the raw limit, two hexadecimal digits make a byte: "1a2b3c4d" gives 4,
    // and a value with no data text gives 2.
    const char* data = first.Attribute("data");
    if (!data)
        data = first.Attribute("d");
    return data ? static_cast<uint8_t>(static_cast<uint8_t>(std::strlen(data)) / 2) : 2;
}

bool HasAttributeNames(const TiXmlElement& value, const char* time, const char* data)
{
    const TiXmlAttribute* first = value.FirstAttribute();
    const TiXmlAttribute* last = value.LastAttribute();
    // Only the first and last attribute names are compared; attributes between them are not looked
    // at.
    return first && last && std::strcmp(first->Name(), time) == 0 && std::strcmp(last->Name(), data) == 0;
}

} // namespace

CLogValueReader::CLogValueReader(const TiXmlElement& values, const TiXmlElement& first, const LogTimeShift& shift)
    : m_shift(shift)
    , m_size(SampleSize(values, first))
{
    const bool knownForm = HasAttributeNames(first, "time", "data") || HasAttributeNames(first, "t", "d");
    const TiXmlAttribute* data = first.LastAttribute();
    // The real form needs the known attribute names, so that the last attribute is the data.
    m_realForm = knownForm && data && IsRealDataText(data->Value());
}

bool CLogValueReader::Read(const char* time, const char* data, int32_t index, std::string& error)
{
    if (!time) {
        error = FormatLogText("value %d has neither time nor data", index);
        return false;
    }
    // Missing data reads as an empty text, which no form accepts, so it fails as bad data.
    return Read(std::string_view(time), std::string_view(data ? data : ""), index, error);
}

bool CLogValueReader::Read(std::string_view time, std::string_view data, int32_t index, std::string& error)
{
    int64_t timeMs = 0;
    if (!ParseSampleTime(time, timeMs)) {
        error = FormatLogText("value %d has the time %s, which is not a whole number of milliseconds", index,
                              Quoted(time).c_str());
        return false;
    }
    // The time is checked first, so a value bad in both reports its time.
    if (!ReadData(data)) {
        error = FormatLogText("value %d has the data %s, which is not a %s", index, Quoted(data).c_str(),
                              m_realForm ? "number" : "hexadecimal number");
        return false;
    }
    // Times earlier than the earliest accepted are read as 0 before the shift is applied.
    if (timeMs < m_shift.earliestAccepted)
        timeMs = 0;
    // A negative time wraps to the top of the unsigned range and the offset brings it back.
    m_sample.SetTime(static_cast<uint32_t>(timeMs) + m_shift.offset);
    return true;
}

bool CLogValueReader::ReadData(std::string_view text)
{
    uint64_t number = 0;
    if (!m_realForm) {
        if (!ParseHexData(text, number))
            return false;
        m_sample.SetRawValue(number, m_size);
        return true;
    }
    // In the real form, a text without a "." is a decimal integer, and a negative one gives its
    // two's complement.
    if (IsRealDataText(text)) {
        float real = 0.0f;
        if (!ParseRealData(text, real))
            return false;
        m_sample.SetRawFloat(real);
        m_hasReals = true;
        return true;
    }
    if (!ParseDecimalData(text, number))
        return false;
    m_sample.SetRawValue(number, m_size);
    return true;
}

int32_t CLogValueReader::NegativeTime(const char* time, int32_t earliestAccepted)
{
    return time ? NegativeTime(std::string_view(time), earliestAccepted) : 0;
}

int32_t CLogValueReader::NegativeTime(std::string_view time, int32_t earliestAccepted)
{
    int64_t timeMs = 0;
    // A positive, unparsable or too-early time gives 0.
    if (!time.empty() && time[0] == '-' && ParseSampleTime(time, timeMs) && timeMs >= earliestAccepted)
        return static_cast<int32_t>(timeMs);
    return 0;
}

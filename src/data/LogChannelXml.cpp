#include "data/LogChannelXml.h"

#include "data/BitField.h"
#include "data/LogSampleText.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecord.h"
#include "data/SynthParamAddress.h"
#include "util/EventLog.h"
#include "util/TextHelpers.h"
#include "xml/XmlAttributes.h"

#include <algorithm>
#include <cstring>

#include <tinyxml.h>

namespace {

// Texts from a file are quoted in a reason only this far.
const size_t kQuotedLength = 40;

TiXmlElement* NewThreshold(const char* name, bool valid, float value, COLORREF color)
{
    auto* threshold = new TiXmlElement(name);
    threshold->SetAttribute("valid", valid ? 1 : 0);
    threshold->SetAttribute("value", FormatShortest(value));
    threshold->SetAttribute("color", static_cast<int>(color));
    return threshold;
}

TiXmlElement* NewState(const char* name, bool override, COLORREF color, const std::string& text)
{
    auto* state = new TiXmlElement(name);
    state->SetAttribute("override", override ? 1 : 0);
    state->SetAttribute("color", static_cast<int>(color));
    state->SetAttribute("text", text);
    return state;
}

// Readers tell the forms apart by the first data text: without a "." every text is a raw
// number in hexadecimal; with one, each text is a real when it has a "." and a decimal
// integer when not. A channel whose first sample holds a float is written in the second form.
std::string DataText(const CParamValue& sample, bool realForm)
{
    if (!realForm)
        return RawDataText(sample.GetRawValue());
    if (sample.IsRawFloat())
        return RealDataText(LowWordAsFloat(static_cast<int64_t>(sample.GetRawValue())));
    return DecimalDataText(sample.GetRawValue());
}

// Every sample of the channel. "size" is the largest raw byte count, so no sample loses a
// byte when the reader gives them all that count.
TiXmlElement* NewValues(const CParamDescriptor& channel)
{
    auto* values = new TiXmlElement("values");
    values->SetAttribute("count", channel.GetCount());
    const std::optional<CParamValue> first = channel.GetFirstSample();
    const bool realForm = first && first->IsRawFloat();
    uint8_t size = 0;
    for (int32_t i = 0; i < channel.GetCount(); ++i) {
        const CParamValue sample = channel.GetSample(i);
        size = std::max(size, sample.GetRawCount());
        auto* value = new TiXmlElement("value");
        value->SetAttribute("time", SampleTimeText(sample.GetTime()));
        value->SetAttribute("data", DataText(sample, realForm));
        values->LinkEndChild(value);
    }
    values->SetAttribute("size", size);
    return values;
}

std::string Quoted(const char* text)
{
    std::string quoted = text ? text : "";
    if (quoted.size() > kQuotedLength)
        quoted = quoted.substr(0, kQuotedLength) + "...";
    return "\"" + quoted + "\"";
}

struct Threshold
{
    bool valid = false;
    float value = 0.0f;
    COLORREF color = 0;
};

// A missing element reads as an invalid threshold without colour.
Threshold ReadThreshold(const TiXmlElement* element)
{
    Threshold threshold;
    threshold.valid = GetAttributeInt(element, "valid") == 1;
    threshold.value = GetAttributeFloat(element, "value");
    threshold.color = static_cast<COLORREF>(GetAttributeInt(element, "color"));
    return threshold;
}

void ReadColoursAndStates(const TiXmlElement& param, CParamDescriptor& channel)
{
    const int color = GetAttributeInt(&param, "color");
    if (color != 0)
        channel.SetColor(static_cast<COLORREF>(color));
    if (const TiXmlElement* thresholds = param.FirstChildElement("threshold")) {
        // A colour of 0 keeps the default; a value counts only when it is valid.
        const Threshold minimum = ReadThreshold(thresholds->FirstChildElement("minimum"));
        if (minimum.color != 0)
            channel.SetMinThresholdColor(minimum.color);
        if (minimum.valid)
            channel.SetMinThreshold(minimum.value);
        const Threshold maximum = ReadThreshold(thresholds->FirstChildElement("maximum"));
        if (maximum.color != 0)
            channel.SetMaxThresholdColor(maximum.color);
        if (maximum.valid)
            channel.SetMaxThreshold(maximum.value);
    }
    if (const TiXmlElement* on = param.FirstChildElement("on")) {
        channel.SetColor(static_cast<COLORREF>(GetAttributeInt(on, "color")));
        channel.SetOnText(GetAttributeString(on, "text"));
        channel.SetOnOverride(GetAttributeBool(on, "override"));
    }
    if (const TiXmlElement* off = param.FirstChildElement("off")) {
        channel.SetOffColor(static_cast<COLORREF>(GetAttributeInt(off, "color")));
        channel.SetOffText(GetAttributeString(off, "text"));
        channel.SetOffOverride(GetAttributeBool(off, "override"));
    }
}

// The raw byte count of the samples: "size", or for a size above 5 the byte count of the
// first data text.
uint8_t SampleSize(const TiXmlElement& values, const TiXmlElement& first)
{
    const uint8_t size = static_cast<uint8_t>(GetAttributeInt(&values, "size"));
    if (size <= CParamValue::kMaxRawBytes)
        return size;
    const char* data = first.Attribute("data");
    if (!data)
        data = first.Attribute("d");
    return data ? static_cast<uint8_t>(static_cast<uint8_t>(std::strlen(data)) / 2) : 2;
}

bool HasAttributeNames(const TiXmlElement& value, const char* time, const char* data)
{
    const TiXmlAttribute* first = value.FirstAttribute();
    const TiXmlAttribute* last = value.LastAttribute();
    return first && last && std::strcmp(first->Name(), time) == 0 && std::strcmp(last->Name(), data) == 0;
}

// The samples of one "values" element. The first attribute of a value is its time and the
// last its data, in the forms ("time", "data") and ("t", "d") this program writes, and in
// any other form, whose data is then always hexadecimal.
class CValuesReader
{
public:
    CValuesReader(const TiXmlElement& values, const TiXmlElement& first, CParamDescriptor& channel,
                  const LogTimeShift& shift)
        : m_channel(channel)
        , m_shift(shift)
        , m_size(SampleSize(values, first))
    {
        const bool knownForm = HasAttributeNames(first, "time", "data") || HasAttributeNames(first, "t", "d");
        const TiXmlAttribute* data = first.LastAttribute();
        m_realForm = knownForm && data && IsRealDataText(data->Value());
    }

    bool Read(const TiXmlElement& first, std::string& error)
    {
        int32_t index = 0;
        for (const TiXmlElement* value = &first; value; value = value->NextSiblingElement(), ++index) {
            if (!ReadValue(*value, index, error))
                return false;
        }
        return true;
    }

    bool HasReals() const { return m_hasReals; }

private:
    bool ReadValue(const TiXmlElement& value, int32_t index, std::string& error)
    {
        const TiXmlAttribute* time = value.FirstAttribute();
        const TiXmlAttribute* data = value.LastAttribute();
        int32_t timeMs = 0;
        if (!time) {
            error = FormatLogText("value %d has neither time nor data", index);
            return false;
        }
        if (!ParseSampleTime(time->Value(), timeMs)) {
            error = FormatLogText("value %d has the time %s, which is not a whole number of milliseconds", index,
                                  Quoted(time->Value()).c_str());
            return false;
        }
        if (!ReadData(data->Value())) {
            error = FormatLogText("value %d has the data %s, which is not a %s", index, Quoted(data->Value()).c_str(),
                                  m_realForm ? "number" : "hexadecimal number");
            return false;
        }
        if (timeMs < m_shift.earliestAccepted)
            timeMs = 0;
        m_sample.SetTime(static_cast<uint32_t>(timeMs) + m_shift.offset);
        m_channel.AppendSample(m_sample);
        return true;
    }

    bool ReadData(const char* text)
    {
        uint64_t number = 0;
        if (!m_realForm) {
            if (!ParseHexData(text, number))
                return false;
            m_sample.SetRawValue(number, m_size);
            return true;
        }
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

    CParamDescriptor& m_channel;
    const LogTimeShift& m_shift;
    uint8_t m_size;
    bool m_realForm = false;
    bool m_hasReals = false;
    CParamValue m_sample;
};

// A calculated channel read as reals holds floats from now on.
void MarkFloatRecord(CParamDescriptor& channel)
{
    CPidRecord* record = channel.GetPidRecord();
    if (record && dynamic_cast<const CSynthParamAddress*>(channel.GetAddress()))
        record->SetQuantityType("FLT");
}

} // namespace

std::unique_ptr<TiXmlElement> CLogChannelXml::Write(const CParamDescriptor& channel)
{
    std::unique_ptr<TiXmlElement> param = channel.GetAddress()->WriteAsXml();
    param->SetAttribute("color", static_cast<int>(channel.GetColor()));
    auto* threshold = new TiXmlElement("threshold");
    threshold->LinkEndChild(NewThreshold("minimum", channel.IsMinThresholdValid(), channel.GetMinThreshold(),
                                         channel.GetMinThresholdColor()));
    threshold->LinkEndChild(NewThreshold("maximum", channel.IsMaxThresholdValid(), channel.GetMaxThreshold(),
                                         channel.GetMaxThresholdColor()));
    param->LinkEndChild(threshold);
    param->LinkEndChild(NewState("on", channel.GetOnOverride(), channel.GetColor(), channel.GetOnText()));
    param->LinkEndChild(NewState("off", channel.GetOffOverride(), channel.GetOffColor(), channel.GetOffText()));
    param->LinkEndChild(NewValues(channel));
    return param;
}

bool CLogChannelXml::Read(const TiXmlElement& param, CParamDescriptor& channel, const LogTimeShift& shift,
                          std::string& error)
{
    ReadColoursAndStates(param, channel);
    const TiXmlElement* values = param.FirstChildElement("values");
    const TiXmlElement* first = values ? values->FirstChildElement() : nullptr;
    if (!first)
        return true;
    CValuesReader reader(*values, *first, channel, shift);
    if (!reader.Read(*first, error)) {
        error = "Parameter \"" + channel.GetName(false) + "\": " + error;
        return false;
    }
    channel.ComputeRange();
    if (reader.HasReals())
        MarkFloatRecord(channel);
    return true;
}

int32_t CLogChannelXml::EarliestTime(const TiXmlElement& param, int32_t earliestAccepted)
{
    int32_t earliest = 0;
    const TiXmlElement* values = param.FirstChildElement("values");
    for (const TiXmlElement* value = values ? values->FirstChildElement() : nullptr; value;
         value = value->NextSiblingElement()) {
        const TiXmlAttribute* time = value->FirstAttribute();
        int32_t timeMs = 0;
        // Only negative times matter; a malformed one is reported when the values are read.
        if (time && time->Value()[0] == '-' && ParseSampleTime(time->Value(), timeMs) && timeMs >= earliestAccepted)
            earliest = std::min(earliest, timeMs);
    }
    return earliest;
}

#include "data/LogChannelXml.h"

#include "data/LogDataStage.h"
#include "data/LogSampleText.h"
#include "data/LogValueReader.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecord.h"
#include "data/SynthParamAddress.h"
#include "util/EventLog.h"
#include "util/SlicedText.h"
#include "util/TextHelpers.h"
#include "xml/XmlAttributes.h"
#include "xml/XmlDom.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <tinyxml.h>

namespace {

// A text that goes on a slice at a time is offered this often; the samples between stay small.
const int32_t kSamplesBetweenPasses = 1024;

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
    return realForm ? DecimalOrRealDataText(sample) : RawDataText(sample.GetRawValue());
}

// The largest raw byte count of the samples, so no sample loses a byte when the reader gives
// them all that count.
uint8_t LargestRawCount(const CParamDescriptor& channel)
{
    uint8_t size = 0;
    for (int32_t i = 0; i < channel.GetCount(); ++i)
        size = std::max(size, channel.GetSample(i).GetRawCount());
    return size;
}

bool WritesReals(const CParamDescriptor& channel)
{
    const std::optional<CParamValue> first = channel.GetFirstSample();
    return first && first->IsRawFloat();
}

// The text TinyXML gives a "value" element of the sample.
void AppendValueText(const CParamValue& sample, bool realForm, std::string& out)
{
    static const char kTime[] = "<value time=\"";
    static const char kData[] = "\" data=\"";
    static const char kEnd[] = "\" />";
    char buffer[64];
    char* end = buffer;
    end = std::copy(kTime, kTime + sizeof kTime - 1, end);
    end = std::to_chars(end, buffer + sizeof buffer, sample.GetTime(), 10).ptr;
    end = std::copy(kData, kData + sizeof kData - 1, end);
    if (!realForm) {
        end = std::to_chars(end, buffer + sizeof buffer, sample.GetRawValue(), 16).ptr;
        end = std::copy(kEnd, kEnd + sizeof kEnd - 1, end);
        out.append(buffer, end);
        return;
    }
    out.append(buffer, end);
    out += DataText(sample, realForm);
    out += kEnd;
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

// The samples of one "values" element, from its first child element on.
bool ReadValues(const TiXmlElement& first, CLogValueReader& reader, CParamDescriptor& channel, std::string& error)
{
    int32_t index = 0;
    for (const TiXmlElement* value = &first; value; value = value->NextSiblingElement(), ++index) {
        const TiXmlAttribute* time = value->FirstAttribute();
        const TiXmlAttribute* data = value->LastAttribute();
        if (!reader.Read(time ? time->Value() : nullptr, data ? data->Value() : nullptr, index, error))
            return false;
        channel.AppendSample(reader.GetSample());
    }
    return true;
}

std::string ChannelError(const CParamDescriptor& channel, const std::string& error)
{
    return "Parameter \"" + channel.GetName(false) + "\": " + error;
}

// A calculated channel read as reals holds floats from now on.
void MarkFloatRecord(CParamDescriptor& channel)
{
    CPidRecord* record = channel.GetPidRecord();
    if (record && dynamic_cast<const CSynthParamAddress*>(channel.GetAddress()))
        record->SetQuantityType("FLT");
}

// The channel's "param" element with its settings and no "values" child.
std::unique_ptr<TiXmlElement> NewParam(const CParamDescriptor& channel)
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
    return param;
}

} // namespace

std::unique_ptr<TiXmlElement> CLogChannelXml::Write(const CParamDescriptor& channel)
{
    std::unique_ptr<TiXmlElement> param = NewParam(channel);
    param->LinkEndChild(NewValues(channel));
    return param;
}

void CLogChannelXml::WriteText(const CParamDescriptor& channel, CSlicedText& sliced)
{
    std::string& out = sliced.Text();
    // TinyXML writes the element around the samples; its "values" child, still empty, ends the
    // text as an empty-element tag, which opens here for the samples instead.
    std::unique_ptr<TiXmlElement> param = NewParam(channel);
    auto* values = new TiXmlElement("values");
    values->SetAttribute("count", channel.GetCount());
    values->SetAttribute("size", LargestRawCount(channel));
    param->LinkEndChild(values);
    std::string head = NodeToString(param.get());
    const std::string emptyValuesEnd = " /></param>";
    if (channel.IsEmpty() || head.size() < emptyValuesEnd.size() ||
        head.compare(head.size() - emptyValuesEnd.size(), emptyValuesEnd.size(), emptyValuesEnd) != 0) {
        out += head;
        return;
    }
    head.resize(head.size() - emptyValuesEnd.size());
    out += head;
    out += '>';
    const bool realForm = WritesReals(channel);
    for (int32_t i = 0; i < channel.GetCount(); ++i) {
        AppendValueText(channel.GetSample(i), realForm, out);
        if (i % kSamplesBetweenPasses == 0)
            sliced.Pass();
    }
    out += "</values></param>";
}

bool CLogChannelXml::Read(const TiXmlElement& param, CParamDescriptor& channel, const LogTimeShift& shift,
                          std::string& error)
{
    ReadColoursAndStates(param, channel);
    const TiXmlElement* values = param.FirstChildElement("values");
    const TiXmlElement* first = values ? values->FirstChildElement() : nullptr;
    if (!first)
        return true;
    CLogValueReader reader(*values, *first, shift);
    const bool firstElement = channel.IsEmpty();
    if (!ReadValues(*first, reader, channel, error)) {
        error = ChannelError(channel, error);
        return false;
    }
    if (firstElement)
        channel.ComputeRange();
    if (reader.HasReals())
        MarkFloatRecord(channel);
    return true;
}

bool CLogChannelXml::ReadStaged(CStagedChannel& element, const TiXmlElement& param, CParamDescriptor& channel,
                                uint32_t offset, std::string& error)
{
    ReadColoursAndStates(param, channel);
    if (!element.values)
        return true;
    CStagedSamples& staged = *element.values;
    if (!staged.error.empty()) {
        error = ChannelError(channel, staged.error);
        return false;
    }
    if (offset != 0) {
        for (CStoredSample& sample : staged.samples)
            sample.SetTime(sample.GetTime() + offset);
    }
    const bool first = channel.IsEmpty();
    channel.AppendSamples(CStoredSamples(staged.samples.begin(), staged.samples.end()));
    staged.samples = std::vector<CStoredSample>();
    std::vector<uint32_t> distinct;
    if (first && staged.GetDistinct(distinct))
        channel.ComputeRangeOver(distinct, staged.rawCount);
    else if (first)
        channel.ComputeRange();
    if (staged.hasReals)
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
        earliest = std::min(earliest, CLogValueReader::NegativeTime(time ? time->Value() : nullptr, earliestAccepted));
    }
    return earliest;
}

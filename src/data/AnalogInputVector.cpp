#include "data/AnalogInputVector.h"

#include "util/EventLog.h"
#include "util/TextHelpers.h"
#include "xml/XmlAttributes.h"
#include "xml/XmlDom.h"

#include <tinyxml.h>

#include <cmath>

namespace {

const char* const kElementName = "analog_inputs";
const char* const kInputName = "input";

// The object's address, as the trace names the vector it talks about.
unsigned ObjectTag(const void* object)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(object));
}

// An end of the range as the converter can scale it. Files and the tuner may give any text:
// a number that is no number, infinite or beyond the bound reads as 0, like a missing one.
bool ReadRangeEnd(const TiXmlElement* input, const char* name, float& end)
{
    const double value = ParseLeadingDouble(input->Attribute(name));
    const bool usable = std::isfinite(value) && std::fabs(value) <= CAnalogInput::kMaxRangeEnd;
    end = usable ? static_cast<float>(value) : 0.0f;
    return usable;
}

} // namespace

std::unique_ptr<TiXmlElement> CAnalogInputVector::WriteAsXml() const
{
    auto element = std::make_unique<TiXmlElement>(kElementName);
    for (const CAnalogInput& input : *this) {
        TiXmlElement* child = new TiXmlElement(kInputName);
        child->SetAttribute("id", input.id);
        child->SetAttribute("name", input.name);
        child->SetAttribute("units", input.units);
        child->SetAttribute("high", FormatShortest(input.high));
        child->SetAttribute("low", FormatShortest(input.low));
        child->SetAttribute("channel", input.channel);
        element->LinkEndChild(child);
    }
    g_EventLog.Info(VLOG_PLACE, "CAnalogInputVector::WriteAsXml",
                    FormatLogText("WriteAnalogInputVector %d vector elements on object 0x%X", static_cast<int>(size()),
                                  ObjectTag(this)));
    return element;
}

bool CAnalogInputVector::ReadFromXml(const TiXmlElement* element)
{
    const char* const function = "CAnalogInputVector::ReadFromXml";
    if (!element || element->ValueStr() != kElementName)
        return false;
    const TiXmlElement* first = element->FirstChildElement(kInputName);
    g_EventLog.Info(VLOG_PLACE, function, first ? "analog_input tag found" : "NO analog_input tag found");
    if (!first)
        return false;

    clear();
    for (const TiXmlElement* child = first; child; child = child->NextSiblingElement()) {
        int id = 0;
        if (child->QueryIntAttribute("id", &id) != TIXML_SUCCESS)
            continue;
        CAnalogInput input;
        input.id = id;
        input.address = CAnalogInput::AddressOf(id);
        input.name = GetAttributeString(child, "name");
        input.units = GetAttributeString(child, "units");
        const bool highUsable = ReadRangeEnd(child, "high", input.high);
        if (!ReadRangeEnd(child, "low", input.low) || !highUsable)
            g_EventLog.Warning(VLOG_PLACE, function, "Analog input range end read as 0: " + NodeToString(child));
        if (child->QueryIntAttribute("channel", &input.channel) != TIXML_SUCCESS)
            input.channel = -1;
        if (!input.IsValid()) {
            input.name = input.units = "UNKNOWN";
            input.id = -1;
            g_EventLog.Warning(VLOG_PLACE, function, NodeToString(child));
        }
        push_back(input);
    }
    g_EventLog.Info(VLOG_PLACE, function,
                    FormatLogText("%d vector elements on object 0x%X", static_cast<int>(size()), ObjectTag(this)));
    return true;
}

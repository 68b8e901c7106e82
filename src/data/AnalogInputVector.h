#pragma once
// The tuner's analog inputs: read from its "get_analog_config" reply, copied into every log it
// records and stored in the log document as "analog_inputs".
#include "data/AnalogInput.h"

#include <memory>
#include <vector>

class TiXmlElement;

class CAnalogInputVector : public std::vector<CAnalogInput>
{
public:
    virtual ~CAnalogInputVector() = default;

    void Clear() { clear(); }

    // A new "analog_inputs" element with one "input" per channel; also when empty.
    std::unique_ptr<TiXmlElement> WriteAsXml() const;
    // False, and the vector unchanged, without an "analog_inputs" element holding "input" children.
    bool ReadFromXml(const TiXmlElement* element);
};

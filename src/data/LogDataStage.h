#pragma once
// What one pass over the text of a "log_data" element gathers before its channels can be made.
// A channel element is bound to its parameter record only once the log's vehicle and every
// set its channels name are known, and those may come anywhere in the element; so each channel
// element waits here with its attributes, its settings and its samples, already read, until
// CLogData::ReadFromStage binds them in the order the file gives them.
#include "data/ParamValue.h"
#include "data/StoredSample.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CParamDescriptor;
class TiXmlElement;

struct CStagedChannel
{
    CStagedChannel();
    ~CStagedChannel();
    CStagedChannel(const CStagedChannel&) = delete;
    CStagedChannel& operator=(const CStagedChannel&) = delete;

    // The bus element's "busid" and "module", with their defaults for empty ones.
    std::string busId;
    std::string module;
    // The channel element's attributes with its first "threshold", "on" and "off" children.
    std::unique_ptr<TiXmlElement> element;
    // The log's channel the element's samples went into, once the log is read; none for an
    // element of no parameter the log knows.
    const CParamDescriptor* bound = nullptr;
    // Whether the first "values" child has a value; without one the channel gets no samples.
    bool hasValues = false;
    // Times as the file has them, before the log's shift for times before its start.
    CStoredSamples samples;
    bool hasReals = false;
    // The reason the first unreadable value gives; the values after it are not kept.
    std::string error;
    // While every sample is an integer of rawCount bytes below 2^16: which values they hold,
    // once they are many (a bit per value). The range then takes a conversion per distinct
    // value instead of one per sample.
    bool distinctKnown = true;
    uint8_t rawCount = 0;
    std::vector<uint64_t> distinctRaws;

    // Notes the raw value of the sample just staged.
    void NoteDistinct(const CParamValue& sample);
    // The distinct raw values, when they are known and were counted.
    bool GetDistinct(std::vector<uint32_t>& distinct) const;
};

struct CLogDataStage
{
    CLogDataStage();
    ~CLogDataStage();
    CLogDataStage(const CLogDataStage&) = delete;
    CLogDataStage& operator=(const CLogDataStage&) = delete;

    // The "log_data" element's attributes, and its first "notes", "vehicle_ident" and
    // "analog_inputs" children.
    std::unique_ptr<TiXmlElement> logData;
    std::unique_ptr<TiXmlElement> notes;
    std::unique_ptr<TiXmlElement> vehicleIdent;
    std::unique_ptr<TiXmlElement> analogInputs;
    // Whether a "parameters" child was met: it and every element after it is a bus.
    bool hasParameters = false;
    std::vector<std::unique_ptr<CStagedChannel>> channels;
    // The earliest sample time of every channel element, from the earliest accepted on; 0 when
    // no time is negative.
    int32_t earliestTime = 0;
};

#pragma once
// What one pass over the text of a "log_data" element gathers before its channels can be made.
// A channel element is bound to its parameter record only once the log's vehicle and every
// set its channels name are known, and those may come anywhere in the element; so each channel
// element waits here with its attributes, its settings and its samples, already read, until
// CLogData::ReadFromStage binds them in the order the file gives them.
#include "data/ParamValue.h"
#include "data/StoredSample.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CLogPartBounds;
class CParamDescriptor;
class TiXmlElement;

// The samples of a channel element's first "values" child that has a value.
struct CStagedSamples
{
    // Times as the file has them, before the log's shift for times before its start; a few
    // bytes for the few samples most channel elements hold (a channel's own store takes a block
    // of the pool at once).
    std::vector<CStoredSample> samples;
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

// A channel element waits with little more than its text takes: an element of no parameter the
// log knows is passed over once the records are known, and a log may hold many of them (a save
// writes every channel a legacy log held, known or not). Its element is made again from its
// packed name and attributes, and its parts from their text, when it is bound.
struct CStagedChannel
{
    CStagedChannel();
    ~CStagedChannel();
    CStagedChannel(const CStagedChannel&) = delete;
    CStagedChannel& operator=(const CStagedChannel&) = delete;

    // The bus element it is in (CLogDataStage::buses), and the line of the document it begins on.
    uint32_t bus = 0;
    int line = 0;
    // Its name and attributes as TinyXML read them, in CLogDataStage::packed from here to end.
    size_t packedBegin = 0;
    size_t packedEnd = 0;
    // Its first "threshold", "on" and "off" children read within their own bound, in
    // CLogDataStage::packedParts from here to end.
    size_t partsBegin = 0;
    size_t partsEnd = 0;
    // The log's channel the element's samples went into, once the log is read; none for an
    // element of no parameter the log knows.
    const CParamDescriptor* bound = nullptr;
    // None when the first "values" child has no value: the channel gets no samples then.
    std::unique_ptr<CStagedSamples> values;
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
    // Each bus element's "busid" and "module", with their defaults for empty ones.
    struct Bus
    {
        std::string id;
        std::string module;
    };
    std::vector<Bus> buses;
    // In a deque, so that each stays where it is as more come.
    std::deque<CStagedChannel> channels;
    // The names and attribute values of the channel elements, each ended by a NUL (which no
    // name or value holds): the element's name, then each attribute's name and value.
    std::string packed;
    // The parts of the channel elements, each as its name, its line and its text as TinyXML
    // reads it, each ended by a NUL.
    std::string packedParts;
    // Where the parts left out when the log is read are told; none tells nothing.
    CLogPartBounds* bounds = nullptr;
    // The earliest sample time of every channel element, from the earliest accepted on; 0 when
    // no time is negative.
    int32_t earliestTime = 0;

    // A new staged channel of the channel element read at the line in the last bus, with the
    // element's name and attributes.
    CStagedChannel& AddChannel(const TiXmlElement& element, int line);
    // Whether the two elements are of one bus and have the same name and attributes (a channel
    // repeated element after element): they are of the same parameter.
    static bool SameElement(const CStagedChannel& one, const CStagedChannel& other);
    // Keeps a part of the channel element last added, read within its own bound from the text
    // (as TinyXML reads it: with the mark of UTF-8 where the document is read so) at the line.
    void PackPart(const char* name, int line, const std::string& text, CStagedChannel& channel);
    // The element as it was read, without its parts.
    std::unique_ptr<TiXmlElement> MakeElement(const CStagedChannel& channel) const;
    // Adds the channel's parts to its element, each while the channels' parts may still hold it
    // together; the others are left out (bounds). For an element bound to a channel of the log.
    void AddParts(const CStagedChannel& channel, TiXmlElement& element);
    // The first attribute's name and value; empty without one.
    std::pair<std::string_view, std::string_view> FirstAttribute(const CStagedChannel& channel) const;
    // The value of the attribute of that name; empty without one.
    std::string_view AttributeOf(const CStagedChannel& channel, std::string_view name) const;
};

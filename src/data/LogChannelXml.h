#pragma once
// The "param" element of one channel in "log_data": the channel's address, colours,
// thresholds, state texts and every sample, written and read back.
#include <cstdint>
#include <memory>
#include <string>

class CParamDescriptor;
class CSlicedText;
class TiXmlElement;
struct CStagedChannel;

// Where the reader puts sample times. Logs may start with samples before their time 0: times
// from earliestAccepted up move by offset with every other time of the log, so no channel
// moves against another; earlier times are taken as 0 before they move.
struct LogTimeShift
{
    int32_t earliestAccepted = 0;
    uint32_t offset = 0;
};

class CLogChannelXml
{
public:
    // A new "param" element of the channel with all its children; the caller owns it.
    static std::unique_ptr<TiXmlElement> Write(const CParamDescriptor& channel);
    // Appends the text of the channel's "param" element, the same text as Write's element
    // gives, without making an element of each sample.
    static void WriteText(const CParamDescriptor& channel, CSlicedText& out);
    // Reads colours, thresholds, state texts and samples of the element into the channel
    // (its address is read already). False, with the reason, for values that are not numbers.
    // The samples of an element join those of an element read before for the same channel; the
    // range of such a channel is left to the caller, to compute once every element is read
    // (CParamDescriptor::ComputeRange), since a channel of many elements would otherwise be gone
    // over whole for each of them.
    static bool Read(const TiXmlElement& param, CParamDescriptor& channel, const LogTimeShift& shift,
                     std::string& error);
    // Reads what a pass over the text staged of a channel element into the channel (its
    // address is bound already), its sample times moved by offset; as Read does, and its range
    // left to the caller alike. The element is the staged one made again, with its parts.
    static bool ReadStaged(CStagedChannel& staged, const TiXmlElement& param, CParamDescriptor& channel,
                           uint32_t offset, std::string& error);
    // The earliest sample time of the element at or after earliestAccepted; 0 when no time is
    // negative.
    static int32_t EarliestTime(const TiXmlElement& param, int32_t earliestAccepted);
};

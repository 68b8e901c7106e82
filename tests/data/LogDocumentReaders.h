#pragma once
// A log document read by both readers: the parsed document (CXmlDom, then
// CLogData::ReadFromXml) as the reference, and the streaming reader (CLogDocumentReader). What
// each makes of it is one text, so a test compares the two with one comparison.
#include "LogTestSupport.h"
#include "TestSupport.h"
#include "data/LogDocumentReader.h"
#include "xml/XmlDom.h"

#include <algorithm>
#include <sstream>
#include <string>

// What a reader made of a document: whether it parsed, whether its "log_data" was read, the
// reasons the log data reader gave, the identity and dashboard elements, notes, vehicle and
// every channel with its samples.
inline std::string DescribeReading(bool parsed, bool hasLogData, bool read, const CapturedLog& events,
                                   const TiXmlElement* tool, const TiXmlElement* vehicle, const TiXmlElement* layout,
                                   const CLogData& log)
{
    std::ostringstream text;
    text << "parsed " << parsed << " log data " << hasLogData << " read " << read << "\n";
    for (const std::string& line : events.Lines()) {
        const size_t reason = line.find("CLogData::ReadFromXml");
        if (reason != std::string::npos)
            text << "reason " << line.substr(reason) << "\n";
    }
    text << "tool " << NodeToString(tool) << "\nvehicle " << NodeToString(vehicle) << "\nlayout "
         << NodeToString(layout) << "\nnotes '" << log.GetNotes() << "' part "
         << log.GetVehicleIdentifier().GetPartNumber() << " vin " << log.GetVehicleIdentifier().GetVin().GetText()
         << " channels " << log.GetChannelCount() << " inputs " << log.GetAnalogInputs().size() << "\n"
         << DescribeLog(log);
    // What the views show of each channel: its type, and the values and texts of its samples.
    const int32_t kShownSamples = 8;
    for (int32_t i = 0; i < log.GetChannelCount(); ++i) {
        const CParamDescriptor* channel = log.GetChannel(i);
        text << "channel " << i << " " << channel->GetName(false) << " count " << channel->GetCount() << " range "
             << FormatShortest(channel->GetMin()) << ".." << FormatShortest(channel->GetMax()) << " type "
             << channel->GetValueType() << " values";
        for (int32_t s = 0; s < std::min(channel->GetCount(), kShownSamples); ++s)
            text << " " << FormatShortest(static_cast<float>(channel->GetValue(s))) << "/" << channel->GetValueText(s);
        text << "\n";
    }
    return text.str();
}

inline std::string ReadWithDom(const std::string& document)
{
    CapturedLog events;
    CLogData log;
    CXmlDom dom;
    const bool parsed = dom.SetXml(document) && dom.RootElement();
    const TiXmlElement* root = parsed ? dom.RootElement() : nullptr;
    const TiXmlElement* logData = root ? root->FirstChildElement("log_data") : nullptr;
    const bool read = logData && log.ReadFromXml(logData, nullptr);
    return DescribeReading(parsed, logData != nullptr, read, events,
                           root ? root->FirstChildElement("ravl_version") : nullptr,
                           root ? root->FirstChildElement("get_vehicle_id") : nullptr,
                           root ? root->FirstChildElement("log_layout") : nullptr, log);
}

// The text handed over a slice at a time, as a file is read.
inline CLogDocumentReader::TextSource Slices(const std::string& document, size_t sliceSize)
{
    return [&document, sliceSize](const CLogDocumentReader::SliceSink& sink) {
        for (size_t done = 0; done < document.size(); done += sliceSize) {
            if (!sink(document.data() + done, std::min(sliceSize, document.size() - done),
                      static_cast<int64_t>(document.size())))
                return false;
        }
        return true;
    };
}

// Parses the whole text at once, or, with a slice size, a slice at a time.
inline bool ParseWithStream(CLogDocumentReader& reader, const std::string& document, size_t sliceSize = 0)
{
    return sliceSize == 0 ? reader.Parse(document.data(), document.size(), nullptr)
                          : reader.ParseSlices(Slices(document, sliceSize), nullptr);
}

// The whole text at once, or, with a slice size, handed over a slice at a time as a file is read.
inline std::string ReadWithStream(const std::string& document, size_t sliceSize = 0)
{
    CapturedLog events;
    CLogData log;
    CLogDocumentReader reader;
    const bool parsed = ParseWithStream(reader, document, sliceSize);
    const bool hasLogData = parsed && reader.HasLogData();
    const bool read = hasLogData && reader.ReadLogData(log, nullptr);
    return DescribeReading(parsed, hasLogData, read, events, reader.GetToolInfo(), reader.GetVehicleInfo(),
                           reader.GetLayout(), log);
}

// The text of a log document read as the document reads it: parsed in one pass by the streaming
// reader, then its "log_data" read into a log against the shipped parameter database. The text
// is read whole, as a container gives it, and in slices, as a plain file is read: both readings
// must make the same of it, wherever the slices end.
#include "FuzzSupport.h"
#include "data/LogData.h"
#include "data/LogDocumentReader.h"
#include "data/ParamDescriptor.h"
#include "xml/XmlDom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What a reading made of the text: whether it was read, its parts and its log.
std::string Describe(CLogDocumentReader& reader, bool parsed)
{
    std::string text = parsed ? "parsed\n" : "refused\n";
    if (!parsed)
        return text;
    text += NodeToString(reader.GetToolInfo()) + "\n" + NodeToString(reader.GetVehicleInfo()) + "\n" +
            NodeToString(reader.GetLayout()) + (reader.IsLayoutLeftOut() ? " left out\n" : "\n");
    if (!reader.HasLogData())
        return text;
    CLogData log;
    text += reader.ReadLogData(log, nullptr) ? "read\n" : "not read\n";
    text += log.GetNotes() + "\n";
    for (int32_t i = 0; i < log.GetChannelCount(); ++i)
        text += log.GetChannel(i)->GetName(false) + " " + std::to_string(log.GetChannel(i)->GetCount()) + "\n";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool databaseOpen = (OpenProgramDatabase(), true);
    (void)databaseOpen;
    const char* text = reinterpret_cast<const char*>(data);
    const size_t sliceSize = size % 61 + 1;
    const CLogDocumentReader::TextSource slices = [text, size, sliceSize](const CLogDocumentReader::SliceSink& sink) {
        for (size_t done = 0; done < size; done += sliceSize) {
            if (!sink(text + done, std::min(sliceSize, size - done), static_cast<int64_t>(size)))
                return false;
        }
        return true;
    };
    CLogDocumentReader whole;
    const std::string wholeReading = Describe(whole, whole.Parse(text, size, nullptr));
    CLogDocumentReader sliced;
    const std::string slicedReading = Describe(sliced, sliced.ParseSlices(slices, nullptr));
    if (wholeReading != slicedReading) {
        std::fprintf(stderr, "read whole:\n%s\nread in slices of %zu:\n%s\n", wholeReading.c_str(), sliceSize,
                     slicedReading.c_str());
        std::abort();
    }
    return 0;
}

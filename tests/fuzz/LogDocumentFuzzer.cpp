// The text of a log document read as the document reads it: parsed in one pass by the streaming
// reader, whole or a slice at a time, then its "log_data" read into a log against the shipped
// parameter database.
#include "FuzzSupport.h"
#include "data/LogData.h"
#include "data/LogDocumentReader.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool databaseOpen = (OpenProgramDatabase(), true);
    (void)databaseOpen;
    // The whole text, as a container gives it, or slices, as a plain file is read; their size
    // follows from the input's.
    const char* text = reinterpret_cast<const char*>(data);
    const size_t sliceSize = size % 61 + 1;
    const CLogDocumentReader::TextSource slices = [text, size, sliceSize](const CLogDocumentReader::SliceSink& sink) {
        for (size_t done = 0; done < size; done += sliceSize) {
            if (!sink(text + done, std::min(sliceSize, size - done), static_cast<int64_t>(size)))
                return false;
        }
        return true;
    };
    CLogDocumentReader reader;
    const bool parsed = size % 2 == 0 ? reader.Parse(text, size, nullptr) : reader.ParseSlices(slices, nullptr);
    if (!parsed)
        return 0;
    CLogData log;
    if (reader.HasLogData())
        reader.ReadLogData(log, nullptr);
    log.HasSamples();
    return 0;
}

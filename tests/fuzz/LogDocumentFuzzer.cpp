// The text of a log document read as the document does after its container is opened: parsed in
// one pass by the streaming reader, then its "log_data" read into a log against the shipped
// parameter database.
#include "FuzzSupport.h"
#include "data/LogData.h"
#include "data/LogDocumentReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool databaseOpen = (OpenProgramDatabase(), true);
    (void)databaseOpen;
    CLogDocumentReader reader;
    if (!reader.Parse(reinterpret_cast<const char*>(data), size, nullptr))
        return 0;
    CLogData log;
    if (reader.HasLogData())
        reader.ReadLogData(log, nullptr);
    log.HasSamples();
    return 0;
}

// The legacy binary log of older tuners, read from a file as the document opens one: its
// header checked, then its records read into a log.
#include "FuzzSupport.h"
#include "data/BinaryLogFile.h"
#include "data/LogData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool databaseOpen = (OpenProgramDatabase(), true);
    static const std::string path = Scratch().NewFile(".log");
    (void)databaseOpen;
    WriteInput(path, data, size);
    CBinaryLogFile reader;
    if (!reader.ReadHeader(path))
        return 0;
    CLogData log;
    reader.ReadBody(&log);
    log.HasSamples();
    return 0;
}

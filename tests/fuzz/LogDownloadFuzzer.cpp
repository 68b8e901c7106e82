// What a log download reads from the tuner: the input is taken both as its list of logs, whose
// names become file names, and as the downloaded reply, whose log is read against the shipped
// parameter database.
#include "FuzzSupport.h"
#include "comm/LogDownloadReply.h"
#include "comm/LogFileList.h"
#include "data/LogData.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool databaseOpen = (OpenProgramDatabase(), true);
    (void)databaseOpen;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CLogFileList list;
    if (list.Read(text)) {
        for (const std::string& name : list.GetNames()) {
            if (!CLogFileList::IsSafeName(name))
                __builtin_trap();
        }
    }
    CLogData log;
    std::string message;
    CLogDownloadReply::Read(text, log, nullptr, message);
    log.HasSamples();
    return 0;
}

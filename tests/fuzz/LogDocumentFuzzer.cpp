// The text of a log document read as the document does after its container is opened: parsed,
// then its "log_data" element read into a log against the shipped parameter database.
#include "FuzzSupport.h"
#include "data/LogData.h"
#include "xml/XmlDom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool databaseOpen = (OpenProgramDatabase(), true);
    (void)databaseOpen;
    CXmlDom document;
    if (!document.SetXml(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return 0;
    CLogData log;
    if (const TiXmlElement* logData = root->FirstChildElement("log_data"))
        log.ReadFromXml(logData, nullptr);
    log.HasSamples();
    return 0;
}

#include "data/LogDocumentWriter.h"

#include "data/LogData.h"
#include "xml/XmlDom.h"

namespace {

const char* const kRootName = "log_document";

} // namespace

void CLogDocumentWriter::Write(std::string& out, const TiXmlElement* toolInfo, const TiXmlElement* vehicleInfo,
                               const CLogData& log, const TiXmlElement* layout, IProgress* progress)
{
    const std::string tool = NodeToString(toolInfo);
    const std::string vehicle = NodeToString(vehicleInfo);
    const std::string dashboard = NodeToString(layout);
    // Room for the whole text at once, so a big log's text is not copied as it grows: the
    // samples' share is an upper bound, and room that is never written takes no memory.
    out.clear();
    out.reserve(2 * std::string(kRootName).size() + 5 + tool.size() + vehicle.size() + dashboard.size() +
                log.EstimateXmlTextSize() + 4096);
    out += '<';
    out += kRootName;
    out += '>';
    out += tool;
    out += vehicle;
    log.WriteXmlText(out, progress);
    out += dashboard;
    out += "</";
    out += kRootName;
    out += '>';
}

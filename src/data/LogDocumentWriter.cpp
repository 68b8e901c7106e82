#include "data/LogDocumentWriter.h"

#include "data/LogData.h"
#include "xml/XmlDom.h"

namespace {

const char* const kRootName = "log_document";

// The parts around the log's samples, as TinyXML writes them.
struct DocumentParts
{
    DocumentParts(const TiXmlElement* toolInfo, const TiXmlElement* vehicleInfo, const TiXmlElement* layout)
        : tool(NodeToString(toolInfo))
        , vehicle(NodeToString(vehicleInfo))
        , dashboard(NodeToString(layout))
    {
    }

    size_t Size() const
    {
        return 2 * std::string(kRootName).size() + 5 + tool.size() + vehicle.size() + dashboard.size();
    }

    std::string tool;
    std::string vehicle;
    std::string dashboard;
};

void WriteDocument(CSlicedText& sliced, const DocumentParts& parts, const CLogData& log, IProgress* progress)
{
    std::string& out = sliced.Text();
    out += '<';
    out += kRootName;
    out += '>';
    out += parts.tool;
    out += parts.vehicle;
    log.WriteXmlText(sliced, progress);
    out += parts.dashboard;
    out += "</";
    out += kRootName;
    out += '>';
    sliced.Finish();
}

} // namespace

void CLogDocumentWriter::Write(std::string& out, const TiXmlElement* toolInfo, const TiXmlElement* vehicleInfo,
                               const CLogData& log, const TiXmlElement* layout, IProgress* progress)
{
    const DocumentParts parts(toolInfo, vehicleInfo, layout);
    // Room for the whole text at once, so a big log's text is not copied as it grows: the
    // samples' share is an upper bound, and room that is never written takes no memory.
    out.clear();
    out.reserve(parts.Size() + log.EstimateXmlTextSize() + 4096);
    CSlicedText sliced(out);
    WriteDocument(sliced, parts, log, progress);
}

void CLogDocumentWriter::Write(const CSlicedText::Receiver& receiver, const TiXmlElement* toolInfo,
                               const TiXmlElement* vehicleInfo, const CLogData& log, const TiXmlElement* layout,
                               IProgress* progress)
{
    const DocumentParts parts(toolInfo, vehicleInfo, layout);
    CSlicedText sliced(receiver);
    WriteDocument(sliced, parts, log, progress);
}

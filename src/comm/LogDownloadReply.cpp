#include "comm/LogDownloadReply.h"

#include "data/LogData.h"
#include "xml/XmlDom.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>

namespace {

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

bool CLogDownloadReply::Read(const std::string& text, CLogData& log, const CVehicleIdentifier* fallbackVehicle,
                             std::string& message)
{
    CXmlDom reply;
    if (!reply.SetXml(text))
        return false;
    const TiXmlElement* root = reply.RootElement();
    if (!root)
        return false;
    if (const TiXmlElement* inputs = root->FirstChildElement("analog_inputs"))
        log.ReadAnalogInputs(inputs);
    if (const TiXmlElement* data = root->FirstChildElement("log_data")) {
        if (log.ReadFromXml(data, fallbackVehicle))
            return true;
        const char* error = data->Attribute("error");
        message = error && *error ? error : "Unable to extract log file contents.";
        return false;
    }
    const std::string status = reply.XPathString("//ravl_rpc_response/@status");
    if (Lowered(status) != "success")
        message = "The problem reported was: '" + status + "'";
    return false;
}

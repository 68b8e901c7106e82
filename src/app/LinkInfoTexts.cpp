/*
 * Builds the CR LF–ended dialog texts from XML the tool sent back. Each public function finds its
 * element by XPath through FindElement and falls back to a string-table text when the element is
 * absent. Otherwise it appends one "label: value" line per attribute or child element.
 * VehicleInfoText picks one of two layouts of the vehicle element: its module children, or ctlr
 * elements each followed by their calibrations.
 */
#include "app/LinkInfoTexts.h"

#include "util/StringTable.h"
#include "xml/XmlAttributes.h"
#include "xml/XmlDom.h"

#include <tinyxml.h>

namespace {

const char* const kLineEnd = "\r\n";
const unsigned kNoInformation = 42;
const unsigned kNoTroubleCodes = 46;

// Null both when the path matches nothing and when it matches a node that is no element, so
// callers test a single pointer.
const TiXmlElement* FindElement(const CXmlDom& dom, const char* path)
{
    const TiXmlNode* node = dom.XPathNode(path);
    return node ? node->ToElement() : nullptr;
}

// Returns a copy with each '_' turned into a space, so the attribute name "rpc_xml_protocol" shows
// as "rpc xml protocol".
std::string Underscores(std::string name)
{
    for (char& c : name) {
        if (c == '_')
            c = ' ';
    }
    return name;
}

void AppendAttributes(const TiXmlElement& element, std::string& text)
{
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
        // A null name or value from the parser counts as empty, and an attribute with either empty
        // gives no line.
        const std::string name = attribute->Name() ? attribute->Name() : "";
        const std::string value = attribute->Value() ? attribute->Value() : "";
        if (!name.empty() && !value.empty())
            text += Underscores(name) + ": " + value + kLineEnd;
    }
}

void AppendModules(const TiXmlElement& vehicle, std::string& text)
{
    for (const TiXmlElement* module = vehicle.FirstChildElement("module"); module;
         module = module->NextSiblingElement("module")) {
        const std::string name = GetAttributeString(module, "name");
        const std::string id = GetAttributeString(module, "id");
        // A module lacking its name or its id gives no line.
        if (!name.empty() && !id.empty())
            text += name + ": " + id + kLineEnd;
    }
}

void AppendControllers(const TiXmlElement* controller, std::string& text)
{
    // Walks the given ctlr element and its ctlr siblings; a null start appends nothing. Each
    // controller's name line is written even when the name is empty.
    for (; controller; controller = controller->NextSiblingElement("ctlr")) {
        text += GetAttributeString(controller, "name") + kLineEnd;
        for (const TiXmlElement* calibration = controller->FirstChildElement("calibration"); calibration;
             calibration = calibration->NextSiblingElement("calibration")) {
            const std::string id = GetAttributeString(calibration, "id");
            // A calibration without an id is skipped; one named "(null)" keeps its id under an
            // empty name, giving ": id".
            if (id.empty())
                continue;
            std::string name = GetAttributeString(calibration, "name");
            if (name == "(null)")
                name.clear();
            text += name + ": " + id + kLineEnd;
        }
    }
}

} // namespace

std::string ToolInfoText(const CXmlDom& toolInfo)
{
    // Without a root element the XPath search is not run, and the text falls back as for a missing
    // ravl_version.
    const TiXmlElement* version = toolInfo.RootElement() ? FindElement(toolInfo, "//ravl_version") : nullptr;
    if (!version)
        return LoadResString(kNoInformation);
    std::string tool = GetAttributeString(version, "tool");
    // An empty tool attribute shows as "Ravlin".
    if (tool.empty())
        tool = "Ravlin";
    std::string text = "Tool: " + tool + kLineEnd;
    const struct
    {
        const char* label;
        const char* attribute;
    } kLines[] = {{"Serial: ", "id"},
                  {"Type: ", "type"},
                  {"Part: ", "part"},
                  {"Version: ", "name"},
                  {"Date: ", "date"},
                  {"Protocol: ", "protocol"},
                  {"RPC Protocol: ", "rpc_xml_protocol"}};
    // Each of the seven labels gets a line whatever its attribute holds, so with the tool line the
    // text has eight lines.
    for (const auto& line : kLines)
        text += line.label + GetAttributeString(version, line.attribute) + kLineEnd;
    return text;
}

std::string VehicleInfoText(const CXmlDom& vehicleInfo)
{
    const TiXmlElement* vehicle = FindElement(vehicleInfo, "//get_vehicle_id");
    if (!vehicle)
        return LoadResString(kNoInformation);
    std::string text;
    AppendAttributes(*vehicle, text);
    // The first module child decides the layout: with one only modules are listed, without one the
    // ctlr elements under get_vehicle_id are.
    if (vehicle->FirstChildElement("module"))
        AppendModules(*vehicle, text);
    else
        AppendControllers(FindElement(vehicleInfo, "//get_vehicle_id/ctlr"), text);
    return text;
}

std::string DiagnosticsText(const std::string& reply)
{
    // The no-trouble-codes text stays when the reply parses but holds no trouble element.
    std::string text = LoadResString(kNoTroubleCodes);
    CXmlDom document;
    // A reply that does not parse keeps that text and adds the parser's description on a line of
    // its own.
    if (!document.SetXml(reply)) {
        text += kLineEnd;
        text += document.ErrorDesc() ? document.ErrorDesc() : "";
        return text;
    }
    const TiXmlElement* diagnostics = FindElement(document, "//diagnostics");
    const TiXmlElement* trouble = diagnostics ? diagnostics->FirstChildElement("trouble") : nullptr;
    if (!trouble)
        return text;
    // Once a trouble element exists the fallback text is dropped, and each trouble gives "code:
    // name".
    text.clear();
    for (; trouble; trouble = trouble->NextSiblingElement("trouble"))
        text += GetAttributeString(trouble, "code") + ": " + GetAttributeString(trouble, "name") + kLineEnd;
    return text;
}

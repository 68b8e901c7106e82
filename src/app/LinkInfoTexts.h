#pragma once
// The texts of the tool, vehicle and diagnostics dialogs, made from what the tool answered.
// Each line ends in CR LF, as the dialogs show them.
#include <string>

class CXmlDom;

// "Tool: ...", "Serial: ..." and the rest from the tool's "ravl_version"; string 42 without it.
std::string ToolInfoText(const CXmlDom& toolInfo);
// The attributes of "get_vehicle_id", then its modules or controllers and calibrations;
// string 42 without it.
std::string VehicleInfoText(const CXmlDom& vehicleInfo);
// One line per trouble code of a "get_diagnostics" reply, string 46 when none is set; a reply
// that does not parse adds the parser's error.
std::string DiagnosticsText(const std::string& reply);

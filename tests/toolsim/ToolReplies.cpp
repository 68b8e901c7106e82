#include "ToolReplies.h"

#include "EngineModel.h"
#include "util/TextHelpers.h"
#include "xml/XmlDom.h"

#include <cstdint>

namespace {

struct AnalogSensor
{
    int id;
    const char* name;
    const char* units;
    double low;
    double high;
};

const AnalogSensor kAnalogInputs[] = {
    {0, "Wideband AFR", "AFR", 10.0, 20.0},
    {1, "Exhaust Gas Temp", "C", 0.0, 1000.0},
};

// The interfaces this tuner offers, with their versions.
const std::map<std::string, int> kInterfaces = {
    {"get_analog_config", 1}, {"file_list_directory", 1}, {"get_log_data", 1},     {"get_diagnostics", 1},
    {"get_pid_supported", 2}, {"bus_filter_set", 1},      {"bus_stream_start", 1},
};

TiXmlElement* AddChild(TiXmlElement* parent, const char* name)
{
    return parent->LinkEndChild(new TiXmlElement(name))->ToElement();
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A J1979 value as the log stores it: the raw bytes as one lower-case hex number.
std::string RawHex(const std::vector<uint8_t>& bytes)
{
    uint64_t value = 0;
    for (const uint8_t byte : bytes)
        value = value << 8 | byte;
    return FormatC("%llx", static_cast<unsigned long long>(value));
}

} // namespace

std::string RpcQuery::Attribute(const std::string& key) const
{
    const auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second;
}

RpcRequest ParseRpcRequest(const std::string& text)
{
    RpcRequest request;
    CXmlDom document(text);
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || !root || root->ValueStr() != "ravl_rpc" || !root->Attribute("seq"))
        return request;
    request.seq = root->Attribute("seq");
    for (const TiXmlElement* query = root->FirstChildElement("ravl_rpc_query"); query;
         query = query->NextSiblingElement("ravl_rpc_query")) {
        RpcQuery parsed;
        for (const TiXmlAttribute* attribute = query->FirstAttribute(); attribute; attribute = attribute->Next())
            parsed.attributes[attribute->Name()] = attribute->Value();
        parsed.name = parsed.Attribute("query");
        request.queries.push_back(parsed);
    }
    request.valid = true;
    return request;
}

std::vector<uint8_t> HexBytes(const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return bytes;
}

CRpcReply::CRpcReply(const std::string& seq) : m_root(new TiXmlElement("ravl_rpc"))
{
    if (!seq.empty())
        m_root->SetAttribute("seq", seq);
}

CRpcReply::~CRpcReply()
{
    delete m_root;
}

TiXmlElement* CRpcReply::AddResponse(const std::string& query, const std::string& status)
{
    TiXmlElement* response = AddChild(m_root, "ravl_rpc_response");
    response->SetAttribute("query", query);
    response->SetAttribute("status", status);
    return response;
}

std::string CRpcReply::Text() const
{
    return NodeToString(m_root);
}

void AddToolInfo(TiXmlElement* response, const ToolIdentity& identity)
{
    TiXmlElement* version = AddChild(response, "ravl_version");
    version->SetAttribute("tool", "Ravlin");
    version->SetAttribute("version", "2.14-" + identity.partNumber + " ravlin");
    version->SetAttribute("id", "RV0417220");
    version->SetAttribute("type", "gm_e40");
    version->SetAttribute("part", identity.partNumber);
    version->SetAttribute("name", "v.2r14");
    version->SetAttribute("date", "2026-09-30");
    version->SetAttribute("protocol", "2.0");
    if (!identity.rpcProtocol.empty())
        version->SetAttribute("rpc_xml_protocol", identity.rpcProtocol);
}

void AddInterfaceVersion(TiXmlElement* response, const std::string& name, const std::set<std::string>& withdrawn)
{
    const auto known = kInterfaces.find(name);
    const bool offered = known != kInterfaces.end() && withdrawn.count(name) == 0;
    TiXmlElement* entry = AddChild(response, "query_interface");
    entry->SetAttribute("name", name);
    entry->SetAttribute("version", offered ? known->second : 0);
}

void AddAnalogConfig(TiXmlElement* response)
{
    TiXmlElement* inputs = AddChild(response, "analog_inputs");
    for (const AnalogSensor& sensor : kAnalogInputs) {
        TiXmlElement* input = AddChild(inputs, "input");
        input->SetAttribute("id", sensor.id);
        input->SetAttribute("name", sensor.name);
        input->SetAttribute("units", sensor.units);
        input->SetAttribute("high", FormatShortest(sensor.high));
        input->SetAttribute("low", FormatShortest(sensor.low));
        input->SetAttribute("channel", sensor.id);
    }
}

void AddVehicleId(TiXmlElement* response, const ToolIdentity& identity)
{
    TiXmlElement* vehicle = AddChild(response, "get_vehicle_id");
    vehicle->SetAttribute("key_on", 1);
    vehicle->SetAttribute("vin", identity.vin);
    vehicle->SetAttribute("transport_bus", "CAN");
    vehicle->SetAttribute("engine_control_unit", "E40");
    TiXmlElement* controller = AddChild(vehicle, "ctlr");
    controller->SetAttribute("name", "E40 Engine Control Module");
    TiXmlElement* system = AddChild(controller, "calibration");
    system->SetAttribute("name", "Operating System");
    system->SetAttribute("id", "12612345");
    TiXmlElement* engine = AddChild(controller, "calibration");
    engine->SetAttribute("name", "Engine Calibration");
    engine->SetAttribute("id", "12606807");
}

void AddStatus(TiXmlElement* response)
{
    TiXmlElement* status = AddChild(response, "status");
    status->SetAttribute("key_on", 1);
    status->SetAttribute("battery_volts", "14.1");
    status->SetAttribute("vehicle_bus", "CAN");
}

void AddPidSupport(TiXmlElement* response, const RpcQuery& query)
{
    const bool wide = query.Attribute("use_ld2") == "1";
    const std::vector<uint8_t> list = HexBytes(query.Attribute("pid_list"));
    const size_t width = wide ? 4 : 2;
    std::string supported;
    std::string notSupported;
    for (size_t i = 0; i + width <= list.size(); i += width) {
        uint32_t address = 0;
        for (size_t n = 0; n < width; ++n)
            address = address << 8 | list[i + n];
        const std::string text = FormatC(wide ? "%08X" : "%04X", address);
        (CEngineModel::IsSupported(address) ? supported : notSupported) += text;
    }
    TiXmlElement* support = AddChild(response, "pid_support");
    support->SetAttribute("supported", supported);
    support->SetAttribute("not_supported", notSupported);
}

void AddFileList(TiXmlElement* response, const std::vector<std::string>& logNames)
{
    TiXmlElement* list = AddChild(response, "file_list");
    list->SetAttribute("dir", "data_logs");
    list->SetAttribute("count", static_cast<int>(logNames.size()));
    for (const std::string& name : logNames) {
        TiXmlElement* file = AddChild(list, "file");
        file->SetAttribute("name", name);
    }
}

void AddDiagnostics(TiXmlElement* response)
{
    TiXmlElement* diagnostics = AddChild(response, "diagnostics");
    const std::pair<const char*, const char*> codes[] = {
        {"P0171", "System Too Lean (Bank 1)"},
        {"P0420", "Catalyst System Efficiency Below Threshold (Bank 1)"},
    };
    for (const auto& code : codes) {
        TiXmlElement* trouble = AddChild(diagnostics, "trouble");
        trouble->SetAttribute("code", code.first);
        trouble->SetAttribute("name", code.second);
    }
}

std::string LogDocument(const std::string& seq, const std::string& logName, const CEngineModel& engine, int samples,
                        const std::string& error)
{
    CRpcReply reply(seq);
    TiXmlElement* root = reply.AddResponse("get_log_data")->Parent()->ToElement();
    // The log goes beside the response, as children of the reply's root.
    AddAnalogConfig(root);
    TiXmlElement* log = AddChild(root, "log_data");
    log->SetAttribute("version", "1.0");
    log->SetAttribute("abbrev", "1");
    if (!error.empty()) {
        log->SetAttribute("error", error);
        return reply.Text();
    }
    AddChild(log, "notes")->LinkEndChild(new TiXmlText("Recorded by the tool as " + logName));
    TiXmlElement* parameters = AddChild(log, "parameters");
    parameters->SetAttribute("busid", "LEGACY");
    parameters->SetAttribute("module", "PCM");
    const std::pair<uint16_t, const char*> logged[] = {{0x0C, "RPM"}, {0x0D, "VSS"}, {0x05, "ECT"}, {0x04, "LOAD_PCT"}};
    parameters->SetAttribute("count", static_cast<int>(std::size(logged)));
    for (const auto& pid : logged) {
        TiXmlElement* param = AddChild(parameters, "param");
        param->SetAttribute("pid_address", pid.first);
        param->SetAttribute("acronym", pid.second);
        param->SetAttribute("setname", "SAE");
        TiXmlElement* values = AddChild(param, "values");
        values->SetAttribute("count", samples);
        values->SetAttribute("size", CEngineModel::PidSize(pid.first));
        for (int n = 0; n < samples; ++n) {
            const uint32_t ms = static_cast<uint32_t>(n) * 100;
            TiXmlElement* value = AddChild(values, "value");
            value->SetAttribute("t", static_cast<int>(ms));
            value->SetAttribute("d", RawHex(engine.EncodePid(pid.first, ms)));
        }
    }
    return reply.Text();
}

#include "data/PidRecordMgr.h"

#include "data/AnalogInputVector.h"
#include "data/DiagDB.h"
#include "data/ParamAddressBase.h"
#include "data/ParamAddressFactory.h"
#include "data/SynthPidRecord.h"
#include "data/TextCompare.h"
#include "util/AppFolders.h"
#include "util/EventLog.h"
#include "util/SecureFile.h"
#include "util/TextHelpers.h"
#include "xml/XmlAttributes.h"
#include "xml/XmlDom.h"

#include <cctype>
#include <set>

CPidRecordMgr g_PidRecordMgr(g_DiagDB);

namespace {

const char* const kVehicleFileVersion = "1.0";

// The attribute that names a record's address in a support file, by read type.
const char* AddressAttributeFor(const std::string& readType)
{
    static const struct
    {
        const char* readType;
        const char* attribute;
    } kAttributes[] = {
        {"PID", "pid_address"},      {"DMR", "dmr_address"},   {"SYNTH", "cpid_address"}, {"SENSOR", "sensor_address"},
        {"SPAMMED", "spid_address"}, {"EPID", "epid_address"}, {"DID", "did_address"},    {"ANALOG", "analog_input"},
    };
    for (const auto& entry : kAttributes) {
        if (readType == entry.readType)
            return entry.attribute;
    }
    return nullptr;
}

std::string SafeFileNamePart(const std::string& key)
{
    std::string safe;
    for (char c : key) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
            safe += c;
    }
    return safe.empty() ? std::string("NO_CALID") : safe;
}

} // namespace

CPidRecordMgr::CPidRecordMgr(CDiagDB& database) : m_database(database) {}

void CPidRecordMgr::Clear()
{
    m_records.clear();
    m_converters.clear();
    m_loaded = false;
}

void CPidRecordMgr::AdoptRecords()
{
    for (auto& entry : m_records)
        entry.second->SetConverterSource(this);
}

void CPidRecordMgr::Load(bool numericOnly)
{
    if (!m_database.IsOpen())
        return;
    Clear();
    g_EventLog.Info(VLOG_PLACE, "CPidRecordMgr::Load",
                    "Begin Load() of data for vehicle " + m_vehicle.GetDescription());
    m_database.GetParamRecords(m_vehicle, m_records, numericOnly);
    AdoptRecords();
    g_EventLog.Info(VLOG_PLACE, "CPidRecordMgr::Load",
                    FormatLogText("Reading pid records, found: %d", static_cast<int>(m_records.size())));
    m_loaded = true;
}

void CPidRecordMgr::LoadExternalSet(const std::string& setName, bool numericOnly)
{
    if (!m_database.IsOpen())
        return;
    m_database.GetPidRecordSet(setName, m_records, numericOnly);
    m_database.GetSynthRecordSet(setName, m_records);
    AdoptRecords();
}

CPidRecordMap* CPidRecordMgr::GetPidRecordMap()
{
    if (!m_vehicle.IsValid()) {
        g_EventLog.Error(VLOG_PLACE, "CPidRecordMgr::GetPidRecordMap",
                         "Attempted to load PID record for INVALID vehicle " + m_vehicle.GetDescription());
        return nullptr;
    }
    if (!m_loaded)
        Load(false);
    return &m_records;
}

CPidRecord* CPidRecordMgr::FindRecord(const CPidRecordKey& key) const
{
    return CDiagDB::FindRecord(m_records, key);
}

bool CPidRecordMgr::FindKeyOf(const CPidRecord* record, CPidRecordKey& key) const
{
    for (const auto& entry : m_records) {
        if (entry.second.get() == record) {
            key = entry.first;
            return true;
        }
    }
    return false;
}

void CPidRecordMgr::LoadConverters(CPidRecord& record)
{
    if (m_database.IsOpen())
        m_database.GetParamConverters(record, m_vehicle.GetEcuType(), m_converters);
}

const CPidConverter* CPidRecordMgr::GetConverterByID(int32_t id)
{
    const auto found = m_converters.find(id);
    if (found != m_converters.end())
        return found->second.get();
    g_EventLog.Error(VLOG_PLACE, "CPidRecordMgr::GetConverterByID", FormatLogText("DID NOT FIND CONVERTER (%d)", id));
    return nullptr;
}

std::string CPidRecordMgr::GetShortNameOf(const CParamAddressBase& address) const
{
    const CPidRecord* record = address.GetPidRecord();
    return record ? record->GetShortName() : std::string();
}

int CPidRecordMgr::SetSupportedByAddress(uint64_t address, bool supported)
{
    int count = 0;
    for (auto& entry : m_records) {
        if (static_cast<uint64_t>(entry.second->GetParamAddr()) == address) {
            entry.second->SetSupported(supported);
            ++count;
        }
    }
    return count;
}

void CPidRecordMgr::ClearAllSupported()
{
    for (auto& entry : m_records)
        entry.second->ClearSupported();
}

// The tuner's analog inputs are supported because the tuner has them, whatever the vehicle: a
// support file never names them, and reading one leaves them as they are.
void CPidRecordMgr::ClearVehicleSupport()
{
    for (auto& entry : m_records) {
        if (entry.second->GetReadType() != "ANALOG")
            entry.second->ClearSupported();
    }
}

bool CPidRecordMgr::AllPidsTested(bool pcmOnly) const
{
    for (const auto& entry : m_records) {
        const CPidRecord& record = *entry.second;
        if (record.GetReadType() == "SYNTH")
            continue;
        if (pcmOnly && !EqualsNoCase(record.GetModuleName(), "PCM"))
            continue;
        if (record.GetReadType() == "PID" && !record.IsSupportKnown())
            return false;
    }
    return true;
}

bool CPidRecordMgr::AnyPidSupported() const
{
    for (const auto& entry : m_records) {
        if (entry.second->IsSupported())
            return true;
    }
    return false;
}

void CPidRecordMgr::AddAnalogInputRecords(const CAnalogInputVector& inputs)
{
    m_database.GetAnalogInputRecords(inputs, m_records, m_converters);
    AdoptRecords();
}

void CPidRecordMgr::ReloadConverters(const CAnalogInputVector& analogInputs)
{
    m_converters.clear();
    for (auto& entry : m_records)
        entry.second->ForgetConverters();
    AddAnalogInputRecords(analogInputs);
}

bool CPidRecordMgr::VerifyAnalogInputs(const CAnalogInputVector& inputs)
{
    for (const CAnalogInput& input : inputs) {
        CPidRecord* record = FindRecord(CPidRecordKey(input.address, input.module));
        if (!record) {
            g_EventLog.Error(VLOG_PLACE, "CPidRecordMgr::VerifyAnalogInputs", "Analog input missing.");
            return false;
        }
        if (record->GetUnits().empty()) {
            g_EventLog.Error(VLOG_PLACE, "CPidRecordMgr::VerifyAnalogInputs", "Analog input no converter.");
            return false;
        }
    }
    return true;
}

std::string CPidRecordMgr::SupportFilePath(const std::string& vehicleKey)
{
    return g_AppFolders.GetDataPath(SafeFileNamePart(vehicleKey) + ".veh", "vehicles");
}

bool CPidRecordMgr::LoadPidSupportedInfo(const std::string& vehicleKey)
{
    CSecureFile file;
    if (!file.LoadData(SupportFilePath(vehicleKey)) || file.GetSize() <= 0)
        return false;
    CXmlDom document(std::string(file.GetData(), static_cast<size_t>(file.GetSize())));
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || !root || GetAttributeString(root, "version") != kVehicleFileVersion)
        return false;

    ClearVehicleSupport();
    const TiXmlNode* parameters = document.XPathNode("//vehicle/parameters");
    if (!parameters)
        return false;
    std::string module = GetAttributeString(parameters->ToElement(), "module");
    if (module.empty())
        module = "PCM";
    for (const TiXmlElement* param = parameters->FirstChildElement("param"); param;
         param = param->NextSiblingElement("param")) {
        std::unique_ptr<CParamAddressBase> address = GetParamAddressFactory().CreateFromXml(param);
        if (!address)
            continue;
        address->SetModule(module);
        CPidRecord* record =
            FindRecord(CPidRecordKey(address->GetAddress32(), module, GetAttributeString(param, "setname")));
        if (record)
            record->SetSupported(GetAttributeInt(param, "supported") == 1);
    }
    return AllPidsTested(true);
}

std::string CPidRecordMgr::BuildSupportDocument() const
{
    CXmlDom document;
    TiXmlElement* root = new TiXmlElement("vehicle");
    root->SetAttribute("version", kVehicleFileVersion);
    document.LinkEndChild(root);
    root->LinkEndChild(m_vehicle.WriteAsXml().release());

    std::set<std::string> visited;
    for (const auto& entry : m_records) {
        const std::string& module = entry.first.GetModule();
        if (!visited.insert(module).second || !EqualsNoCase(module, "PCM"))
            continue;
        TiXmlElement* parameters = new TiXmlElement("parameters");
        parameters->SetAttribute("count", static_cast<int>(m_records.size()));
        parameters->SetAttribute("module", module);
        for (const auto& candidate : m_records) {
            const CPidRecord& record = *candidate.second;
            if (record.IsSynth() || !EqualsNoCase(candidate.first.GetModule(), module) ||
                !EqualsNoCase(record.GetModuleName(), module))
                continue;
            const char* attribute = AddressAttributeFor(record.GetReadType());
            if (!attribute)
                continue;
            TiXmlElement* param = new TiXmlElement("param");
            // Written signed: a DMR address with bit 31 set reads back through the same text.
            param->SetAttribute(attribute, static_cast<int>(static_cast<int32_t>(record.GetParamAddr())));
            param->SetAttribute("supported", record.IsSupported() ? 1 : 0);
            parameters->LinkEndChild(param);
        }
        root->LinkEndChild(parameters);
    }
    std::string text;
    document.GetRootXml(text);
    return text;
}

bool CPidRecordMgr::SavePidSupportedInfo(const std::string& vehicleKey) const
{
    const std::string text = BuildSupportDocument();
    CSecureFile file;
    return file.SaveData(text.data(), static_cast<int32_t>(text.size()), SupportFilePath(vehicleKey));
}

void CPidRecordMgr::DeletePidSupportedInfo(const std::string& vehicleKey) const
{
    const std::string path = SupportFilePath(vehicleKey);
    if (!RemoveFile(path))
        g_EventLog.Error(VLOG_PLACE, "CPidRecordMgr::DeletePidSupportedInfo", path + " could not be deleted.");
}

#include "data/VehicleIdentifier.h"

#include "data/PartNumberTable.h"
#include "data/VinDatabase.h"
#include "util/EventLog.h"
#include "util/TextHelpers.h"
#include "xml/XmlAttributes.h"

#include <cctype>
#include <iterator>
#include <tinyxml.h>

namespace {

const char* const kManufacturerNames[] = {"", "Ford", "GM", "Chrysler", "Dodge"};
const char* const kElementName = "vehicle_ident";

void RemoveAll(std::string& text, const std::string& what)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

void CopyWhenEmpty(std::string& mine, const std::string& theirs)
{
    if (mine.empty())
        mine = theirs;
}

void CopyWhenUnset(int& mine, int theirs, int unset)
{
    if (mine == unset)
        mine = theirs;
}

void LogUnknownEcu(const char* function)
{
    g_EventLog.Error(VLOG_PLACE, function, "Unknown or unhandled ECU");
}

} // namespace

std::string CVehicleIdentifier::ManufacturerName(int manufacturer)
{
    if (manufacturer < 0 || manufacturer >= static_cast<int>(std::size(kManufacturerNames)))
        return std::string();
    return kManufacturerNames[manufacturer];
}

void CVehicleIdentifier::Reset(bool withVin)
{
    if (withVin)
        m_vin.Reset();
    m_modelYear = 0.0;
    m_manufacturer = 0;
    m_partManufacturer = 0;
    m_ecuType = m_subType = m_bus = -1;
    m_make.clear();
    m_model.clear();
    m_type.clear();
    m_subTypeText.clear();
    m_calId.clear();
    m_partNumber.clear();
}

bool CVehicleIdentifier::IsValid() const
{
    return m_manufacturer != 0 && m_ecuType != -1 && m_subType != -1 && m_bus != -1;
}

void CVehicleIdentifier::SetDefaults()
{
    CopyWhenUnset(m_manufacturer, 2, 0);
    CopyWhenUnset(m_ecuType, 0, -1);
    CopyWhenUnset(m_subType, 7, -1);
    CopyWhenUnset(m_bus, 0, -1);
}

bool CVehicleIdentifier::IsSameType(const CVehicleIdentifier& other) const
{
    return m_manufacturer == other.m_manufacturer && m_ecuType == other.m_ecuType && m_subType == other.m_subType &&
           m_bus == other.m_bus;
}

bool CVehicleIdentifier::UpdateVin(const CVin& vin)
{
    if (vin.GetText() == m_vin.GetText())
        return false;
    m_vin = vin;
    return true;
}

bool CVehicleIdentifier::FillMissingFrom(const CVehicleIdentifier& other)
{
    CopyWhenUnset(m_manufacturer, other.m_manufacturer, 0);
    CopyWhenUnset(m_partManufacturer, other.m_partManufacturer, 0);
    CopyWhenUnset(m_ecuType, other.m_ecuType, -1);
    CopyWhenUnset(m_subType, other.m_subType, -1);
    CopyWhenUnset(m_bus, other.m_bus, -1);
    CopyWhenEmpty(m_make, other.m_make);
    CopyWhenEmpty(m_model, other.m_model);
    CopyWhenEmpty(m_type, other.m_type);
    CopyWhenEmpty(m_subTypeText, other.m_subTypeText);
    CopyWhenEmpty(m_calId, other.m_calId);
    CopyWhenEmpty(m_partNumber, other.m_partNumber);
    if (!m_vin.IsValid())
        m_vin = other.m_vin;
    return IsValid();
}

int CVehicleIdentifier::GetManufacturer() const
{
    return m_manufacturer != 0 ? m_manufacturer : m_partManufacturer;
}

bool CVehicleIdentifier::SetMfrAsString(const std::string& text)
{
    for (int i = 0; i < static_cast<int>(std::size(kManufacturerNames)); ++i) {
        if (text == kManufacturerNames[i]) {
            m_manufacturer = i;
            return true;
        }
    }
    g_EventLog.Error(VLOG_PLACE, "CVehicleIdentifier::SetMfrAsString", "Unknown Manufacturer: " + text);
    return false;
}

void CVehicleIdentifier::SetYear(const std::string& text)
{
    std::string cleaned = text;
    RemoveAll(cleaned, "\n\t");
    const double year = ParseLeadingDouble(TrimWhiteSpace(cleaned).c_str());
    m_modelYear = (year >= 1000.0 && year <= 3000.0) ? year : 0.0;
}

std::string CVehicleIdentifier::GetYearText() const
{
    return m_modelYear != 0.0 ? FormatC("%4.1f", m_modelYear) : m_vin.GetYearText();
}

std::string CVehicleIdentifier::GetDescription() const
{
    return GetYearText() + " - " + ManufacturerName(m_manufacturer) + " - " + m_model + " - " + m_type + " - " +
           m_subTypeText + " : CALID = " + m_calId;
}

std::string CVehicleIdentifier::GetShortDescription() const
{
    const std::string parts[] = {GetYearText(), m_make.empty() ? ManufacturerName(m_manufacturer) : m_make, m_model,
                                 m_type, m_subTypeText};
    std::string description;
    for (const std::string& part : parts) {
        if (part.empty())
            continue;
        if (!description.empty())
            description += ' ';
        description += part;
    }
    return TrimWhiteSpace(description);
}

std::string CVehicleIdentifier::GetVinOrCalId() const
{
    if (m_vin.IsValid())
        return m_vin.GetText();
    return m_calId.empty() ? std::string("NO_CALID") : m_calId;
}

bool CVehicleIdentifier::ParsePartNum(const std::string& text)
{
    if (text.size() < 4) {
        g_EventLog.Warning(VLOG_PLACE, "CVehicleIdentifier::ParsePartNum", "Blank or short tool part number: " + text);
        return false;
    }
    m_partNumber = text;
    const PartNumberRow* row = FindPartNumber(text);
    if (!row) {
        // The tuner may report its part number inside a longer text: use the first run of four
        // digits (the last window when there is none).
        for (size_t i = 0; i + 4 <= text.size(); ++i) {
            m_partNumber = text.substr(i, 4);
            if (IsAllDigits(m_partNumber))
                break;
        }
        row = FindPartNumber(m_partNumber);
    }
    if (!row) {
        g_EventLog.Warning(VLOG_PLACE, "CVehicleIdentifier::ParsePartNum", "Unknown tool part number: " + text);
        return false;
    }
    m_ecuType = row->ecuType;
    m_subType = row->subType;
    m_bus = row->bus;
    m_manufacturer = row->manufacturer;
    m_partManufacturer = row->manufacturer;
    return true;
}

bool CVehicleIdentifier::DecodeVin(int fallbackManufacturer, IVinDatabase& database)
{
    if (!m_vin.IsValid())
        return false;
    int manufacturer = m_vin.GetManufacturer();
    if (manufacturer == 0)
        manufacturer = fallbackManufacturer;
    if (manufacturer == 0)
        return false;

    std::string year, make, model;
    if (database.IsOpen() && database.DecodeVin(m_vin.GetText(), year, make, model)) {
        if (m_modelYear == 0.0)
            SetYear(year);
        if (m_manufacturer == 0 && !SetMfrAsString(make))
            SetManufacturer(manufacturer);
        const size_t truck = make.find(" Truck");
        m_make = truck == std::string::npos ? make : make.substr(0, truck);
        m_model = model;
    }
    if (m_modelYear == 0.0)
        m_modelYear = m_vin.GetYear();
    return true;
}

std::string CVehicleIdentifier::ChryslerSetName() const
{
    if (m_bus != 0 && m_modelYear < 2007.0)
        return "DCX_NGC_33";
    const std::string& vin = m_vin.GetText();
    const bool ninthIsF = vin.size() >= 9 && std::toupper(static_cast<unsigned char>(vin[8])) == 'F';
    if (m_modelYear >= 2011.0 || (m_modelYear >= 2008.0 && m_modelYear <= 2009.0 && ninthIsF))
        return "DCX_VAR11";
    return "DCX_VAR08";
}

std::string CVehicleIdentifier::GetSetName(int kind) const
{
    if (kind == StandardSet) {
        if (m_ecuType > 20)
            LogUnknownEcu("CVehicleIdentifier::GetSetName");
        return "SAE";
    }
    const bool mainSet = kind == MainSet;
    switch (m_ecuType) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: return mainSet ? "GM_GENERAL" : "";
    case 5: return mainSet ? "GM_GENERAL" : "GM_DIESEL";
    case 6:
    case 9: return mainSet ? ChryslerSetName() : "";
    case 7: return "CUMMINS";
    case 8: return "DCX_VAR05";
    case 10: return mainSet ? (m_modelYear < 2006.1 ? "CUMMINS" : "DCX_VAR05") : "";
    case 14:
    case 16: return mainSet ? "FORD_GENERAL" : (kind == ExtraSet1 ? "FORD_64_TURBO" : "FORD_60_DIESEL");
    case 11:
    case 12:
    case 13:
    case 15:
    case 17:
    case 18:
    case 19:
    case 20: return mainSet ? "FORD_GENERAL" : "";
    default:
        if (m_ecuType > 20)
            LogUnknownEcu("CVehicleIdentifier::GetSetName");
        return "";
    }
}

std::string CVehicleIdentifier::GetDefaultDashBoardFileName() const
{
    switch (m_ecuType) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: return "Default_GM.dsh";
    case 6:
    case 9: {
        const std::string& vin = m_vin.GetText();
        if (vin.size() > 7 && vin[1] == 'B' && vin[7] == 'S')
            return "DCX_SRT4_WasteGate.dsh";
        return m_modelYear < 2006.1 ? "Default_DCX.dsh" : "Default_DCX_07.dsh";
    }
    case 7: return "Default_Cummins.dsh";
    case 8: return "Default_Cummins_CAN.dsh";
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 17:
    case 18:
    case 19:
    case 20: return "Default_Ford.dsh";
    default: LogUnknownEcu("CVehicleIdentifier::GetDefaultDashBoardFileName"); return "";
    }
}

std::unique_ptr<TiXmlElement> CVehicleIdentifier::WriteAsXml() const
{
    auto element = std::make_unique<TiXmlElement>(kElementName);
    element->SetAttribute("manufacturer", ManufacturerName(GetManufacturer()));
    element->SetAttribute("year", GetYearText());
    element->SetAttribute("make", m_make);
    element->SetAttribute("model", m_model);
    element->SetAttribute("type", m_type);
    element->SetAttribute("sub_type", m_subTypeText);
    element->SetAttribute("cal_id", m_calId);
    element->SetAttribute("part", m_partNumber);
    element->SetAttribute("vin", m_vin.GetText());
    return element;
}

bool CVehicleIdentifier::ReadFromXml(const TiXmlElement* element)
{
    if (!element || element->ValueStr() != kElementName)
        return false;
    SetMfrAsString(GetAttributeString(element, "manufacturer"));
    SetYear(GetAttributeString(element, "year"));
    m_make = GetAttributeString(element, "make");
    m_model = GetAttributeString(element, "model");
    m_type = GetAttributeString(element, "type");
    m_subTypeText = GetAttributeString(element, "sub_type");
    m_calId = GetAttributeString(element, "cal_id");
    m_vin.SetText(GetAttributeString(element, "vin"));
    return ParsePartNum(GetAttributeString(element, "part"));
}

#include "data/ParamAddressBase.h"

#include "data/PidRecord.h"
#include "util/TextHelpers.h"

#include <tinyxml.h>

namespace {

// The identifier moves each 2-bit group of the address to another place and masks the result.
const uint32_t kUidMask = 0x6A09E667u;

// Place of the group that stands at place i of the address (5 is odd, so every place is hit once).
int UidGroupPlace(int i)
{
    return (i * 5 + 3) & 15;
}

uint32_t Group(uint32_t value, int place)
{
    return (value >> (2 * place)) & 3u;
}

} // namespace

CParamAddressBase& CParamAddressBase::operator=(const CParamAddressBase& other)
{
    Copy(other);
    return *this;
}

void CParamAddressBase::Copy(const CParamAddressBase& other)
{
    m_address = other.m_address;
    m_module = other.m_module;
    m_name = other.m_name;
    m_record = other.m_record;
}

bool CParamAddressBase::IsEqual(const CParamAddressBase& other) const
{
    return GetAddress64() == other.GetAddress64() && GetType() == other.GetType();
}

uint64_t CParamAddressBase::GetAddress64() const
{
    if (IsUnset() && m_record)
        return m_record->GetParamAddr();
    return m_address;
}

void CParamAddressBase::SetAddress64(uint64_t address)
{
    m_address = address;
}

uint32_t CParamAddressBase::GetAddress32() const
{
    if (IsUnset() && m_record)
        return m_record->GetParamAddr();
    return GetRawAddress32();
}

void CParamAddressBase::SetAddress32(uint32_t address)
{
    if (IsUnset())
        m_address = 0;
    m_address = (m_address & 0xFFFFFFFF00000000ull) | address;
}

uint32_t CParamAddressBase::GetUid() const
{
    const uint32_t address = GetAddress32();
    uint32_t uid = 0;
    for (int i = 0; i < 16; ++i)
        uid |= Group(address, i) << (2 * UidGroupPlace(i));
    return uid ^ kUidMask;
}

void CParamAddressBase::SetUid(uint32_t uid)
{
    const uint32_t moved = uid ^ kUidMask;
    uint32_t address = 0;
    for (int i = 0; i < 16; ++i)
        address |= Group(moved, UidGroupPlace(i)) << (2 * i);
    SetAddress32(address);
}

std::string CParamAddressBase::GetModule() const
{
    if (m_module.empty() && m_record)
        return m_record->GetModuleName();
    return m_module;
}

std::string CParamAddressBase::GetName() const
{
    if (m_name.empty() && m_record)
        return m_record->GetDisplayName(false);
    return m_name;
}

std::string CParamAddressBase::GetAcronym() const
{
    return m_record ? m_record->GetAcronym() : std::string();
}

std::string CParamAddressBase::GetSetName() const
{
    return m_record ? m_record->GetSetName() : std::string();
}

void CParamAddressBase::Reset()
{
    m_address = kUnsetAddress;
    m_module.clear();
    m_record = nullptr;
}

std::string CParamAddressBase::AddressAttributeText() const
{
    return FormatC("%llu", static_cast<unsigned long long>(GetAddress64()));
}

std::unique_ptr<TiXmlElement> CParamAddressBase::WriteAsXml() const
{
    auto element = std::make_unique<TiXmlElement>("param");
    element->SetAttribute(GetElementName(), AddressAttributeText());
    element->SetAttribute("name", GetName());
    element->SetAttribute("acronym", GetAcronym());
    const std::string setName = GetSetName();
    if (!setName.empty())
        element->SetAttribute("setname", setName);
    return element;
}

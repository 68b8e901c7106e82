#include "data/ParamAddressKey.h"

#include "data/ParamAddressBase.h"

#include <stdexcept>

CParamAddressKey::CParamAddressKey(const CParamAddressBase* address)
{
    if (!address)
        throw std::invalid_argument("NULL values not allowed");
    m_address64 = address->GetAddress64();
    m_address32 = address->GetAddress32();
    m_module = address->GetModule();
    m_type = address->GetType();
}

bool CParamAddressKey::Matches(const CParamAddressBase& address) const
{
    return address.GetAddress64() == m_address64 && address.GetAddress32() == m_address32 &&
           address.GetType() == m_type && address.GetModule() == m_module;
}

bool CParamAddressKey::operator==(const CParamAddressKey& other) const
{
    return m_address64 == other.m_address64 && m_address32 == other.m_address32 && m_module == other.m_module &&
           m_type == other.m_type;
}

bool CParamAddressKey::operator<(const CParamAddressKey& other) const
{
    // An unset key falls back on its 32-bit address (the bound record's parameter address).
    if (m_address64 == CParamAddressBase::kUnsetAddress)
        return m_address32 < other.m_address32;
    return m_address64 < other.m_address64;
}

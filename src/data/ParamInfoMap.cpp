#include "data/ParamInfoMap.h"

CParamInfoEx* CParamInfoMap::Find(const CParamAddressBase& address)
{
    const auto found = m_entries.find(CParamAddressKey(&address));
    return found == m_entries.end() ? nullptr : &found->second;
}

CParamInfoMap::Entries::value_type* CParamInfoMap::FindEntry(const CParamAddressBase& address)
{
    const auto found = m_entries.find(CParamAddressKey(&address));
    return found == m_entries.end() ? nullptr : &*found;
}

CParamInfoEx& CParamInfoMap::Add(const CParamAddressBase& address)
{
    const CParamAddressKey key(&address);
    const auto found = m_entries.find(key);
    if (found != m_entries.end())
        return found->second;
    return m_entries.emplace(key, CParamInfoEx(&address)).first->second;
}

bool CParamInfoMap::Remove(const CParamAddressBase& address)
{
    return m_entries.erase(CParamAddressKey(&address)) != 0;
}

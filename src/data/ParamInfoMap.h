#pragma once
// A chart's plotted parameters, ordered by address. Keys order by address alone, so the entry
// found for an address is the one with the same address.
#include "data/ParamAddressKey.h"
#include "data/ParamInfoEx.h"

#include <cstddef>
#include <map>

class CParamInfoMap
{
public:
    using Entries = std::map<CParamAddressKey, CParamInfoEx>;

    virtual ~CParamInfoMap() = default;

    // The entry of the address, or none.
    CParamInfoEx* Find(const CParamAddressBase& address);
    // The same with its key; it stays in place until it is removed.
    Entries::value_type* FindEntry(const CParamAddressBase& address);
    // The entry of the address, made with a copy of it when missing.
    CParamInfoEx& Add(const CParamAddressBase& address);
    bool Remove(const CParamAddressBase& address);
    void Clear() { m_entries.clear(); }
    size_t GetCount() const { return m_entries.size(); }

    Entries::iterator begin() { return m_entries.begin(); }
    Entries::iterator end() { return m_entries.end(); }
    Entries::const_iterator begin() const { return m_entries.begin(); }
    Entries::const_iterator end() const { return m_entries.end(); }

private:
    Entries m_entries;
};

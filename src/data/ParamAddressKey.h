#pragma once
// An address as a value: the map key of the views' parameter maps and the search key of the
// log's channels. Keys order by address alone, so addresses that differ only in module or type
// are one map entry.
#include <cstdint>
#include <string>

class CParamAddressBase;

class CParamAddressKey
{
public:
    CParamAddressKey() = default;
    // Throws std::invalid_argument for no address.
    explicit CParamAddressKey(const CParamAddressBase* address);
    CParamAddressKey(const CParamAddressKey& other) = default;
    CParamAddressKey& operator=(const CParamAddressKey& other) = default;
    virtual ~CParamAddressKey() = default;

    // Both addresses and the type equal, and the module with case.
    bool Matches(const CParamAddressBase& address) const;
    bool operator==(const CParamAddressKey& other) const;
    bool operator<(const CParamAddressKey& other) const;

    uint64_t GetAddress64() const { return m_address64; }
    uint32_t GetAddress32() const { return m_address32; }
    const std::string& GetModule() const { return m_module; }
    uint32_t GetType() const { return m_type; }

private:
    uint64_t m_address64 = ~uint64_t(0);
    uint32_t m_address32 = 0xFFFFFFFFu;
    std::string m_module;
    uint32_t m_type = 0;
};

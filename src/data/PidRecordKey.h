#pragma once
// The key of a PID record in the record manager: parameter address, module and set. Modules and
// sets compare without case. The order is a strict one over all three fields; a search for a
// record of any set is FindPidRecord's business, not the order's.
#include <cstdint>
#include <string>

class CPidRecordKey
{
public:
    CPidRecordKey() = default;
    CPidRecordKey(uint32_t address, const std::string& module, const std::string& setName = std::string())
        : m_address(address)
        , m_module(module)
        , m_setName(setName)
    {
    }

    uint32_t GetAddress() const { return m_address; }
    const std::string& GetModule() const { return m_module; }
    const std::string& GetSetName() const { return m_setName; }
    bool HasSetName() const { return !m_setName.empty(); }

    // By address, then module, then set name (an empty set name first).
    bool operator<(const CPidRecordKey& other) const;
    // The same address and module; the same set too when the wanted key names one.
    bool Matches(const CPidRecordKey& wanted) const;

private:
    uint32_t m_address = 0xFFFFFFFFu;
    std::string m_module;
    std::string m_setName;
};

#pragma once
// One parameter of a live-data list: an owned copy of its address and its size in bytes.
#include "data/ParamAddressBase.h"

#include <cstdint>
#include <memory>

class LiveParamEntry
{
public:
    LiveParamEntry() = default;
    LiveParamEntry(const CParamAddressBase* address, uint8_t size);
    LiveParamEntry(const LiveParamEntry& other);
    LiveParamEntry& operator=(const LiveParamEntry& other);
    LiveParamEntry(LiveParamEntry&& other) = default;
    LiveParamEntry& operator=(LiveParamEntry&& other) = default;

    const CParamAddressBase* GetAddress() const { return m_address.get(); }
    uint8_t GetSize() const { return m_size; }

private:
    std::unique_ptr<CParamAddressBase> m_address;
    uint8_t m_size = 0;
};

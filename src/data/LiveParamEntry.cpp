#include "data/LiveParamEntry.h"

LiveParamEntry::LiveParamEntry(const CParamAddressBase* address, uint8_t size)
    : m_address(CloneAddress(address))
    , m_size(size)
{
}

LiveParamEntry::LiveParamEntry(const LiveParamEntry& other)
    : m_address(CloneAddress(other.m_address.get()))
    , m_size(other.m_size)
{
}

LiveParamEntry& LiveParamEntry::operator=(const LiveParamEntry& other)
{
    if (this != &other) {
        m_address = CloneAddress(other.m_address.get());
        m_size = other.m_size;
    }
    return *this;
}

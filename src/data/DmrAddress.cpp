#include "data/DmrAddress.h"

namespace {

const uint32_t kDmrBit = 0x80000000u;

} // namespace

CDmrAddress::CDmrAddress(Form form) : m_typeCode(form == Extended ? kExtendedDmrAddressType : kDmrAddressType) {}

void CDmrAddress::Copy(const CParamAddressBase& other)
{
    const auto* dmr = dynamic_cast<const CDmrAddress*>(&other);
    if (!dmr)
        return;
    CParamAddressBase::Copy(other);
    m_typeCode = dmr->m_typeCode;
}

void CDmrAddress::SetAddress32(uint32_t address)
{
    CParamAddressBase::SetAddress32(address | kDmrBit);
}

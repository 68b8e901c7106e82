#include "data/AnalogAddress.h"

#include "util/TextHelpers.h"

CAnalogAddress::CAnalogAddress()
{
    SetModule("Analog");
}

void CAnalogAddress::SetAddress64(uint64_t address)
{
    CParamAddressBase::SetAddress64(address | kAnalogBit);
}

void CAnalogAddress::SetAddress32(uint32_t address)
{
    CParamAddressBase::SetAddress32(address | kAnalogBit);
}

std::string CAnalogAddress::AddressAttributeText() const
{
    return FormatC("%d", static_cast<int32_t>(GetRawAddress32() & ~kAnalogBit));
}

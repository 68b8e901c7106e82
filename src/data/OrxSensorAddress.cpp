#include "data/OrxSensorAddress.h"

bool COrxSensorAddress::IsEqual(const CParamAddressBase& other) const
{
    return dynamic_cast<const COrxSensorAddress*>(&other) && CParamAddressBase::IsEqual(other);
}

void COrxSensorAddress::Reset()
{
    CParamAddressBase::Reset();
    StoreAddress(GetStoredAddress() & 0xFFFFFFFFu);
}

#pragma once
// An accessory sensor. Its 64-bit address may use the high word (a non-zero high word marks a
// sensor address), and it equals only other sensor addresses.
#include "data/ParamAddressBase.h"

class COrxSensorAddress : public CParamAddressBase
{
public:
    std::unique_ptr<CParamAddressBase> Clone() const override { return CloneAs<COrxSensorAddress>(*this); }
    uint32_t GetType() const override { return kSensorAddressType; }
    const char* GetElementName() const override { return "sensor_address"; }
    bool IsEqual(const CParamAddressBase& other) const override;
    // Also clears the high word, so the address reads 0x00000000FFFFFFFF.
    void Reset() override;
};

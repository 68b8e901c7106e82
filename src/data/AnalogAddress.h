#pragma once
// An analog input of the tuner. Input i (from 0) has the address (0x0FFFFFFE - i) with bit 30
// set; every stored low word carries that bit, and files hold the number without it.
#include "data/ParamAddressBase.h"

class CAnalogAddress : public CParamAddressBase
{
public:
    static constexpr uint32_t kAnalogBit = 0x40000000u;

    CAnalogAddress();
    std::unique_ptr<CParamAddressBase> Clone() const override { return CloneAs<CAnalogAddress>(*this); }
    uint32_t GetType() const override { return kAnalogAddressType; }
    const char* GetElementName() const override { return "analog_input"; }
    void SetAddress64(uint64_t address) override;
    void SetAddress32(uint32_t address) override;

protected:
    std::string AddressAttributeText() const override;
};

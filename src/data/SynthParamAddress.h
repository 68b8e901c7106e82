#pragma once
// A synthesized (calculated) parameter; it compares and resets like a sensor address.
#include "data/OrxSensorAddress.h"

class CSynthParamAddress : public COrxSensorAddress
{
public:
    std::unique_ptr<CParamAddressBase> Clone() const override { return CloneAs<CSynthParamAddress>(*this); }
    uint32_t GetType() const override { return kSynthAddressType; }
    const char* GetElementName() const override { return "cpid_address"; }
};

#pragma once
// A standard or manufacturer PID.
#include "data/ParamAddressBase.h"

class CPidAddress : public CParamAddressBase
{
public:
    std::unique_ptr<CParamAddressBase> Clone() const override { return CloneAs<CPidAddress>(*this); }
    uint32_t GetType() const override { return kPidAddressType; }
    const char* GetElementName() const override { return "pid_address"; }
};

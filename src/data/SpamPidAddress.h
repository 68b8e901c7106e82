#pragma once
// A PID of the module set "SPAMMED".
#include "data/ParamAddressBase.h"

class CSpamPidAddress : public CParamAddressBase
{
public:
    std::unique_ptr<CParamAddressBase> Clone() const override { return CloneAs<CSpamPidAddress>(*this); }
    uint32_t GetType() const override { return kSpamPidAddressType; }
    const char* GetElementName() const override { return "spid_address"; }
};

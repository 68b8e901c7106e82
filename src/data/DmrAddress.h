#pragma once
// A maker-specific memory address ("DMR"). Its low word always carries bit 31; the extended
// form reports type 8, but files know only one "dmr_address", which reads back as type 4.
#include "data/ParamAddressBase.h"

class CDmrAddress : public CParamAddressBase
{
public:
    enum Form { Standard, Extended };
    explicit CDmrAddress(Form form = Standard);

    // Copies only from another DMR address, its form included.
    void Copy(const CParamAddressBase& other) override;
    std::unique_ptr<CParamAddressBase> Clone() const override { return CloneAs<CDmrAddress>(*this); }
    uint32_t GetType() const override { return m_typeCode; }
    const char* GetElementName() const override { return "dmr_address"; }
    void SetAddress32(uint32_t address) override;

private:
    uint32_t m_typeCode;
};

#pragma once
// Makes parameter addresses of the right class from a "param" element, a type code, a
// database read type, a PID record or a raw address. Every address made belongs to the caller;
// none comes back for input that names no address class.
#include "data/ParamAddressBase.h"

#include <memory>
#include <string>

class TiXmlElement;

class CParamAddressFactory
{
public:
    std::unique_ptr<CParamAddressBase> CreateFromXml(const TiXmlElement* element) const;
    std::unique_ptr<CParamAddressBase> Create(uint32_t typeCode) const;
    // "PID", "DMR", "SYNTH", "SENSOR" or "SPAMMED" without case; anything else makes a PID address.
    std::unique_ptr<CParamAddressBase> CreateFromReadType(const std::string& readType) const;
    // The read type that makes addresses of the type code ("PID", "DMR", ...); empty for a type
    // no read type makes.
    std::string ReadTypeOf(uint32_t typeCode) const;
    // An address of the record's read type, set to its parameter address and bound to it.
    std::unique_ptr<CParamAddressBase> CreateFromPidRecord(CPidRecord* record) const;
    // The class follows the bits of the raw address.
    std::unique_ptr<CParamAddressBase> CreateFromAddress(uint64_t address) const;
};

const CParamAddressFactory& GetParamAddressFactory();

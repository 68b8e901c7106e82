#include "data/ParamAddressFactory.h"

#include "data/AnalogAddress.h"
#include "data/DmrAddress.h"
#include "data/OrxSensorAddress.h"
#include "data/PidAddress.h"
#include "data/PidRecord.h"
#include "data/SpamPidAddress.h"
#include "data/SynthParamAddress.h"
#include "data/TextCompare.h"
#include "util/TextHelpers.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include <tinyxml.h>

namespace {

struct AddressAttribute
{
    const char* name;
    uint32_t typeCode;
};

// The attributes of a "param" element in the order they are looked for.
const AddressAttribute kAddressAttributes[] = {
    {"cpid_address", kSynthAddressType},    {"pid_address", kPidAddressType},     {"dmr_address", kDmrAddressType},
    {"sensor_address", kSensorAddressType}, {"analog_input", kAnalogAddressType}, {"spid_address", kSpamPidAddressType},
};

struct ReadType
{
    const char* name;
    uint32_t typeCode;
};

const ReadType kReadTypes[] = {
    {"PID", kPidAddressType},       {"DMR", kDmrAddressType},         {"SYNTH", kSynthAddressType},
    {"SENSOR", kSensorAddressType}, {"SPAMMED", kSpamPidAddressType},
};

const CParamAddressFactory g_paramAddressFactory;

// A 64-bit address as files hold it: unsigned decimal as written here, or signed decimal as
// the vehicle files write DMR addresses. Anything else (text, overflow) is the unset address.
uint64_t ParseAddressText(const char* text)
{
    const char* digits = text;
    while (std::isspace(static_cast<unsigned char>(*digits)))
        ++digits;
    char* end = nullptr;
    errno = 0;
    uint64_t address = CParamAddressBase::kUnsetAddress;
    if (*digits == '-')
        address = static_cast<uint64_t>(std::strtoll(digits, &end, 10));
    else
        address = std::strtoull(digits, &end, 10);
    if (errno != 0 || end == digits || *end != '\0')
        return CParamAddressBase::kUnsetAddress;
    return address;
}

} // namespace

const CParamAddressFactory& GetParamAddressFactory()
{
    return g_paramAddressFactory;
}

std::unique_ptr<CParamAddressBase> CParamAddressFactory::Create(uint32_t typeCode) const
{
    switch (typeCode) {
    case kSynthAddressType: return std::make_unique<CSynthParamAddress>();
    case kPidAddressType: return std::make_unique<CPidAddress>();
    case kDmrAddressType: return std::make_unique<CDmrAddress>();
    case kExtendedDmrAddressType: return std::make_unique<CDmrAddress>(CDmrAddress::Extended);
    case kSensorAddressType: return std::make_unique<COrxSensorAddress>();
    case kSpamPidAddressType: return std::make_unique<CSpamPidAddress>();
    case kAnalogAddressType: return std::make_unique<CAnalogAddress>();
    default: return nullptr;
    }
}

std::unique_ptr<CParamAddressBase> CParamAddressFactory::CreateFromXml(const TiXmlElement* element) const
{
    if (!element || element->ValueStr() != "param")
        return nullptr;
    for (const AddressAttribute& attribute : kAddressAttributes) {
        const char* text = element->Attribute(attribute.name);
        if (!text)
            continue;
        std::unique_ptr<CParamAddressBase> address = Create(attribute.typeCode);
        if (attribute.typeCode == kAnalogAddressType) {
            // Files hold the input's number without the analog bit.
            const uint32_t input = static_cast<uint32_t>(ParseDecimal(text)) & 0x0FFFFFFFu;
            address->SetAddress32(input);
            address->SetAddress64(input);
            return address;
        }
        address->SetAddress64(ParseAddressText(text));
        const char* name = element->Attribute("name");
        address->SetName(name);
        return address;
    }
    return nullptr;
}

std::unique_ptr<CParamAddressBase> CParamAddressFactory::CreateFromReadType(const std::string& readType) const
{
    for (const ReadType& known : kReadTypes) {
        if (EqualsNoCase(readType, known.name))
            return Create(known.typeCode);
    }
    return Create(kPidAddressType);
}

std::string CParamAddressFactory::ReadTypeOf(uint32_t typeCode) const
{
    for (const ReadType& known : kReadTypes) {
        if (known.typeCode == typeCode)
            return known.name;
    }
    return std::string();
}

std::unique_ptr<CParamAddressBase> CParamAddressFactory::CreateFromPidRecord(CPidRecord* record) const
{
    if (!record)
        return nullptr;
    std::unique_ptr<CParamAddressBase> address = CreateFromReadType(record->GetReadType());
    address->SetAddress64(record->GetParamAddr());
    address->SetPidRecord(record);
    return address;
}

std::unique_ptr<CParamAddressBase> CParamAddressFactory::CreateFromAddress(uint64_t raw) const
{
    const uint32_t high = static_cast<uint32_t>(raw >> 32);
    const uint32_t low = static_cast<uint32_t>(raw);
    uint32_t typeCode = kPidAddressType;
    if (high != 0)
        typeCode = kSensorAddressType;
    else if (low & 0x80000000u)
        typeCode = (low & 0x40FFFFFFu) ? kExtendedDmrAddressType : kDmrAddressType;
    else if (low & CAnalogAddress::kAnalogBit)
        typeCode = kAnalogAddressType;
    else if (low & 0x00FF0000u)
        typeCode = kSynthAddressType;
    std::unique_ptr<CParamAddressBase> address = Create(typeCode);
    address->SetAddress64(raw);
    return address;
}

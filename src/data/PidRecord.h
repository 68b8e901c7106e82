#pragma once
// The definition of one parameter as the parameter database states it: its names, raw size and
// sign, quantity and read type, set, and the conversion rows that turn its raw bytes into a
// physical value or a text. It also remembers whether the vehicle supports the parameter.
#include "data/ParamToConvRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class CParamValue;
class IConverterSource;

class CPidRecord
{
public:
    enum SupportState { SupportUntested = 0, Supported = 1, NotSupported = 2 };

    CPidRecord() = default;
    CPidRecord(const CPidRecord& other) = default;
    CPidRecord& operator=(const CPidRecord& other) = default;
    virtual ~CPidRecord() = default;

    virtual void Reset();
    // Converts the sample in place; a packed record returns the texts of all its parts,
    // joined by "|", and the sample holds the last part.
    virtual std::string ConvertValue(CParamValue& sample);
    // The type tag of the record's values: text for packed records, else that of the first row.
    virtual int32_t GetKind();
    virtual void SetSupported(bool supported);
    virtual bool IsSupported() const;
    virtual void ClearSupported();
    virtual bool IsSupportKnown() const;

    // The record shows texts, not numbers.
    bool IsStateKind();
    // Several values share the raw value ("PKT"); the raw bytes are a float ("FLT").
    bool IsPacked() const { return m_packedQuantity; }
    bool IsFloatRecord() const { return m_floatRecord; }
    // The raw value the conversion rows start from: read as signed at its width for a signed
    // record.
    int64_t RawValueOf(const CParamValue& sample) const;
    // The converter of one of the record's rows, or none.
    const CPidConverter* GetConverterOf(const CParamToConvRecord& link) const;
    // Asks the converter source for the conversion rows once; true.
    bool LoadConverters();
    // The converters are read again on next use, as after a change of a conversion option.
    void ForgetConverters();
    const CPidConverter* GetFirstConverter();
    void SetConverterSource(IConverterSource* source) { m_converterSource = source; }
    void AddConverterLink(const CParamToConvRecord& link) { m_converterLinks.push_back(link); }
    const std::vector<CParamToConvRecord>& GetConverterLinks() const { return m_converterLinks; }

    std::string GetLongName() const;
    std::string GetShortName() const;
    std::string GetDisplayName(bool useShortName) const;
    // "0x%X" of the parameter address.
    std::string FormatAddress() const;
    // The unit of the first converter that names one; "N/A" while no converter is known.
    const std::string& GetUnits();
    // GetUnits in the chosen display units.
    std::string GetDisplayUnits();
    std::string GetDefaultUnitsSuffix() const;
    void SetDefaultUnits(const std::string& units) { m_defaultUnits = units; }
    const std::string& GetDefaultUnits() const { return m_defaultUnits; }

    bool IsDmr() const { return m_readType == "DMR"; }
    bool IsSynth() const { return m_readType == "SYNTH"; }
    bool IsPidOrSynth() const { return m_readType == "PID" || IsSynth(); }
    // Records the parameter tree leaves out.
    bool IsHiddenFromTree() const { return m_packedSize == 0 && m_packed == 1; }
    // The packed value at bit position Packed, PackedSize bits wide.
    int64_t ExtractPackedValue(int64_t raw) const;

    int32_t GetBitSupport() const { return m_bitSupport; }
    void SetBitSupport(int32_t value) { m_bitSupport = value; }
    int32_t GetPacked() const { return m_packed; }
    int32_t GetPackedSize() const { return m_packedSize; }
    void SetPacking(int32_t packed, int32_t packedSize);
    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    uint32_t GetParamAddr() const { return m_paramAddr; }
    void SetParamAddr(uint32_t address) { m_paramAddr = address; }
    const std::string& GetModuleName() const { return m_moduleName; }
    void SetModuleName(const std::string& name) { m_moduleName = name; }
    const std::string& GetModuleSection() const { return m_moduleSection; }
    void SetModuleSection(const std::string& section) { m_moduleSection = section; }
    const std::string& GetAcronym() const { return m_acronym; }
    void SetAcronym(const std::string& acronym) { m_acronym = acronym; }
    const std::string& GetAltAcronym() const { return m_altAcronym; }
    void SetAltAcronym(const std::string& acronym) { m_altAcronym = acronym; }
    const std::string& GetDescription() const { return m_description; }
    void SetDescription(const std::string& description) { m_description = description; }
    uint16_t GetSize() const { return m_size; }
    // A size of 0 in the database means one byte.
    void SetSize(uint16_t size) { m_size = size == 0 ? 1 : size; }
    uint16_t GetSign() const { return m_sign; }
    void SetSign(uint16_t sign) { m_sign = sign; }
    int16_t GetPriority() const { return m_priority; }
    void SetPriority(int16_t priority) { m_priority = priority; }
    const std::string& GetQuantityType() const { return m_quantityType; }
    void SetQuantityType(const std::string& type)
    {
        m_quantityType = type;
        m_packedQuantity = type == "PKT";
        m_floatRecord = type == "FLT";
    }
    const std::string& GetReadType() const { return m_readType; }
    // An empty read type means "PID".
    void SetReadType(const std::string& type) { m_readType = type.empty() ? "PID" : type; }
    const std::string& GetRavlAcronym() const { return m_ravlAcronym; }
    void SetRavlAcronym(const std::string& acronym) { m_ravlAcronym = acronym; }
    const std::string& GetSetName() const { return m_setName; }
    void SetSetName(const std::string& name) { m_setName = name; }

protected:
    int32_t GetSupportState() const { return m_supportState; }

private:
    std::vector<CParamToConvRecord> m_converterLinks;
    IConverterSource* m_converterSource = nullptr;
    int32_t m_bitSupport = 0;
    int32_t m_packed = 0;
    int32_t m_packedSize = 0;
    bool m_convertersLoaded = false;
    int32_t m_id = 0;
    uint32_t m_paramAddr = 0xFFFFFFFFu;
    std::string m_units = "N/A";
    std::string m_defaultUnits;
    std::string m_moduleName;
    std::string m_moduleSection;
    std::string m_acronym;
    std::string m_altAcronym;
    std::string m_description;
    uint16_t m_size = 0;
    uint16_t m_sign = 0;
    int16_t m_priority = 0;
    std::string m_quantityType;
    // Told apart once, as every value converted asks.
    bool m_packedQuantity = false;
    bool m_floatRecord = false;
    std::string m_readType;
    std::string m_ravlAcronym;
    std::string m_setName;
    int32_t m_supportState = SupportUntested;
};

#include "data/PidRecord.h"

#include "data/BitField.h"
#include "data/DataSources.h"
#include "data/DisplayUnits.h"
#include "data/ParamValue.h"
#include "util/TextHelpers.h"

namespace {

const char kUnitsUnknown[] = "N/A";

const std::string& FirstNonEmpty(const std::string& a, const std::string& b, const std::string& c)
{
    if (!a.empty())
        return a;
    return b.empty() ? c : b;
}

} // namespace

void CPidRecord::Reset()
{
    IConverterSource* source = m_converterSource;
    CPidRecord::operator=(CPidRecord());
    m_converterSource = source;
}

int64_t CPidRecord::RawValueOf(const CParamValue& sample) const
{
    return m_sign == 1 ? sample.GetSignedRawValue() : static_cast<int64_t>(sample.GetRawValue());
}

const CPidConverter* CPidRecord::GetConverterOf(const CParamToConvRecord& link) const
{
    return link.GetConverter(m_converterSource);
}

std::string CPidRecord::ConvertValue(CParamValue& sample)
{
    const int64_t raw = RawValueOf(sample);
    const bool packed = IsPacked();
    const bool floatRecord = IsFloatRecord();
    std::string text;
    bool converted = false;
    LoadConverters();
    for (const CParamToConvRecord& link : m_converterLinks) {
        const CPidConverter::ConvertResult result = link.Apply(sample, raw, packed, floatRecord, m_converterSource);
        if (result == CPidConverter::Converted) {
            converted = true;
            break;
        }
        if (result == CPidConverter::ConvertedPart) {
            converted = true;
            text += sample.ToString() + "|";
        }
    }
    if (!converted)
        sample.SetFloat(sample.IsRawFloat() ? LowWordAsFloat(raw) : static_cast<float>(raw));
    if (!text.empty())
        text.pop_back();
    return text;
}

int32_t CPidRecord::GetKind()
{
    if (IsPacked())
        return CParamValue::TypeText;
    LoadConverters();
    if (m_converterLinks.empty())
        return CParamValue::TypeRaw;
    return m_converterLinks.front().GetKind(m_converterSource);
}

void CPidRecord::SetSupported(bool supported)
{
    m_supportState = supported ? Supported : NotSupported;
}

bool CPidRecord::IsSupported() const
{
    return m_supportState == Supported;
}

void CPidRecord::ClearSupported()
{
    m_supportState = SupportUntested;
}

bool CPidRecord::IsSupportKnown() const
{
    return m_supportState != SupportUntested;
}

bool CPidRecord::IsStateKind()
{
    const int32_t kind = GetKind();
    return kind >= CParamValue::TypeText && kind <= CParamValue::TypeBoolText;
}

void CPidRecord::ForgetConverters()
{
    m_converterLinks.clear();
    m_convertersLoaded = false;
    m_units = kUnitsUnknown;
}

bool CPidRecord::LoadConverters()
{
    if (!m_convertersLoaded) {
        // Marked first, so a source that converts while loading cannot start a second load.
        m_convertersLoaded = true;
        if (m_converterSource)
            m_converterSource->LoadConverters(*this);
    }
    return true;
}

const CPidConverter* CPidRecord::GetFirstConverter()
{
    LoadConverters();
    if (m_converterLinks.empty())
        return nullptr;
    return m_converterLinks.front().GetConverter(m_converterSource);
}

std::string CPidRecord::GetLongName() const
{
    const std::string& name = FirstNonEmpty(m_ravlAcronym, m_description, m_acronym);
    return name.empty() ? FormatAddress() : name;
}

std::string CPidRecord::GetShortName() const
{
    // The tuner's own names are the only short names this set has.
    if (m_setName == "DCX_NGC_33")
        return m_ravlAcronym.empty() ? FormatAddress() : m_ravlAcronym;
    const std::string& name = FirstNonEmpty(m_altAcronym, m_description, m_acronym);
    return name.empty() ? FormatAddress() : name;
}

std::string CPidRecord::GetDisplayName(bool useShortName) const
{
    return useShortName ? GetShortName() : GetLongName();
}

std::string CPidRecord::FormatAddress() const
{
    return FormatC("0x%X", m_paramAddr);
}

const std::string& CPidRecord::GetUnits()
{
    if (m_units != kUnitsUnknown)
        return m_units;
    if (IsPacked()) {
        m_units.clear();
        return m_units;
    }
    LoadConverters();
    for (const CParamToConvRecord& link : m_converterLinks) {
        const CPidConverter* converter = link.GetConverter(m_converterSource);
        if (!converter)
            continue;
        m_units = converter->GetUnit();
        if (!m_units.empty())
            break;
    }
    return m_units;
}

std::string CPidRecord::GetDisplayUnits()
{
    return ConvertDisplayUnits(GetUnits());
}

std::string CPidRecord::GetDefaultUnitsSuffix() const
{
    return m_defaultUnits.empty() ? std::string() : " (" + m_defaultUnits + ")";
}

int64_t CPidRecord::ExtractPackedValue(int64_t raw) const
{
    return ShiftRightKeepingSign(raw, m_packed) & LowBitsMask(m_packedSize);
}

void CPidRecord::SetPacking(int32_t packed, int32_t packedSize)
{
    m_packed = packed;
    m_packedSize = packedSize;
}

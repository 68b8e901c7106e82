#include "data/ParamToConvRecord.h"

#include "data/DataSources.h"
#include "data/ParamValue.h"
#include "util/TextHelpers.h"

int32_t CParamToConvRecord::ParseMask(const std::string& text)
{
    const uint64_t mask = ParseHex64(text);
    if (mask > 0xFFFFFFFFu)
        return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(mask));
}

const CPidConverter* CParamToConvRecord::GetConverter(IConverterSource* source) const
{
    return source ? source->GetConverterByID(m_converterId) : nullptr;
}

CPidConverter::ConvertResult CParamToConvRecord::Apply(CParamValue& sample, int64_t raw, bool packedRecord,
                                                       bool floatRecord, IConverterSource* source) const
{
    const CPidConverter* converter = GetConverter(source);
    if (!converter)
        return CPidConverter::NotApplied;
    return converter->Convert(sample, SelectBits(raw), IsBitRow(), packedRecord, floatRecord, m_description);
}

int32_t CParamToConvRecord::GetKind(IConverterSource* source) const
{
    const CPidConverter* converter = GetConverter(source);
    return converter ? converter->GetKind(m_mask) : CParamValue::TypeFloat;
}

void CParamToConvRecord::Reset()
{
    m_mask = 0;
    m_shift = 0;
    m_converterId = 0;
    m_description.clear();
}

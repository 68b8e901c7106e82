#pragma once
// One param_to_conv row of the parameter database: which converter a parameter uses, with the
// bit mask and shift that pick its part out of the raw value.
#include "data/BitField.h"
#include "data/PidConverter.h"

#include <cstdint>
#include <string>

class CParamValue;
class IConverterSource;

class CParamToConvRecord
{
public:
    // The row's hexadecimal mask text as a 32-bit mask: every value up to 0xFFFFFFFF is taken
    // as it stands; a malformed or wider text gives all bits.
    static int32_t ParseMask(const std::string& text);

    // The converter of this row, or none.
    const CPidConverter* GetConverter(IConverterSource* source) const;
    // The row's bits of the raw value: shifted right, keeping the sign, then masked.
    int64_t SelectBits(int64_t raw) const
    {
        if (m_shift != 0)
            raw = ShiftRightKeepingSign(raw, m_shift);
        if (m_mask != 0)
            raw &= static_cast<int64_t>(m_mask);
        return raw;
    }
    // A row whose mask is 1 picks a single bit: a truth value.
    bool IsBitRow() const { return m_mask == 1; }
    // Picks this row's bits out of the raw value and converts them; NotApplied without converter.
    CPidConverter::ConvertResult Apply(CParamValue& sample, int64_t raw, bool packedRecord, bool floatRecord,
                                       IConverterSource* source) const;
    // The type tag this row gives; a number without converter.
    int32_t GetKind(IConverterSource* source) const;
    void Reset();

    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    int32_t GetMask() const { return m_mask; }
    void SetMask(int32_t mask) { m_mask = mask; }
    int32_t GetShift() const { return m_shift; }
    void SetShift(int32_t shift) { m_shift = shift; }
    int32_t GetConverterID() const { return m_converterId; }
    void SetConverterID(int32_t id) { m_converterId = id; }
    const std::string& GetDescription() const { return m_description; }
    void SetDescription(const std::string& description) { m_description = description; }

private:
    int32_t m_id = 0;
    int32_t m_mask = 0;
    int32_t m_shift = 0;
    int32_t m_converterId = 0;
    std::string m_description;
};

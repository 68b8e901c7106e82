#include "data/ParamValue.h"

#include "util/TextHelpers.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::string BinaryDigits(uint32_t value)
{
    if (value == 0)
        return "0";
    std::string digits;
    for (; value != 0; value >>= 1)
        digits.insert(digits.begin(), (value & 1u) ? '1' : '0');
    return digits;
}

} // namespace

void CParamValue::SetRaw(const uint8_t* bytes, uint8_t count)
{
    m_type = TypeRaw;
    m_rawIsFloat = false;
    m_rawCount = std::min(count, kMaxRawBytes);
    if (bytes)
        std::memcpy(m_raw, bytes, m_rawCount);
}

void CParamValue::SetRawValue(uint64_t number, uint8_t count)
{
    m_rawIsFloat = false;
    m_rawCount = std::min(count, kMaxRawBytes);
    std::fill(m_raw + m_rawCount, m_raw + kMaxRawBytes, uint8_t(0));
    for (int i = m_rawCount - 1; i >= 0; --i) {
        m_raw[i] = static_cast<uint8_t>(number & 0xFFu);
        number >>= 8;
    }
}

void CParamValue::SetRawFloat(float number)
{
    SetRawValue(FloatBits(number), kFloatBytes);
    m_rawIsFloat = true;
    SetFloat(number);
}

void CParamValue::SetRawCount(uint8_t count)
{
    m_rawCount = std::min(count, kMaxRawBytes);
    m_rawIsFloat = m_rawIsFloat && m_rawCount == kFloatBytes;
}

uint64_t CParamValue::GetRawValue() const
{
    uint64_t number = 0;
    for (uint8_t i = 0; i < m_rawCount; ++i)
        number = (number << 8) | m_raw[i];
    return number;
}

int64_t CParamValue::GetSignedRawValue() const
{
    const uint64_t number = GetRawValue();
    switch (m_rawCount) {
    case 1: return static_cast<int8_t>(number);
    case 2: return static_cast<int16_t>(number);
    case 4: return static_cast<int32_t>(number);
    default:
        // Three and five bytes carry no sign of their own.
        return static_cast<int64_t>(number);
    }
}

void CParamValue::SetBool(bool value)
{
    m_type = TypeBool;
    m_value = value ? 1u : 0u;
}

void CParamValue::SetFloat(float value)
{
    m_type = TypeFloat;
    m_value = FloatBits(value);
}

void CParamValue::SetText(const std::string& text)
{
    m_type = TypeText;
    m_text = text;
}

void CParamValue::SetSigned(int32_t value)
{
    m_type = TypeSigned;
    m_value = static_cast<uint32_t>(value);
}

void CParamValue::SetUnsigned(uint32_t value, ValueType type)
{
    m_type = type;
    m_value = value;
}

float CParamValue::ValueAsFloat() const
{
    float value = 0.0f;
    std::memcpy(&value, &m_value, sizeof value);
    return value;
}

double CParamValue::AsDouble() const
{
    switch (m_type) {
    case TypeBool:
    case TypeBoolText: return ValueAsBool() ? 1.0 : 0.0;
    case TypeSigned: return static_cast<int32_t>(m_value);
    case TypeUnsigned:
    case TypeBinary:
    case TypeHex: return m_value;
    case TypeFloat: return ValueAsFloat();
    default: return 0.0;
    }
}

std::string CParamValue::ToString() const
{
    switch (m_type) {
    case TypeBool: return ValueAsBool() ? "TRUE" : "FALSE";
    case TypeSigned: return FormatC("%d", static_cast<int32_t>(m_value));
    case TypeUnsigned: return FormatC("%u", m_value);
    case TypeFloat: return FormatSignificant(ValueAsFloat());
    case TypeText:
    case TypeBoolText: return m_text;
    case TypeBinary: return BinaryDigits(m_value);
    case TypeHex: return FormatC("0x%X", m_value);
    default: return std::string();
    }
}

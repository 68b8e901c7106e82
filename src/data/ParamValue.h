#pragma once
// One sample of one parameter: when it was taken, the raw bytes the tuner delivered
// (big-endian, up to five) and, once a PID record has converted it, the typed value.
//
// Whether the raw bytes hold an integer or the bit pattern of a single-precision float is kept
// apart from the converted value's type: a conversion may leave the type "number" behind, and
// a later conversion of the same sample must still read its raw bytes as what they are.
#include <cstdint>
#include <string>

class CParamValue
{
public:
    // Type tags of the converted value; stored in files and passed to the property dialogs.
    enum ValueType : int32_t {
        TypeRaw = 0, // not converted
        TypeBool = 1, // truth value in the lowest byte
        TypeSigned = 2, // signed 32-bit integer
        TypeUnsigned = 3, // unsigned 32-bit integer
        TypeFloat = 4, // single-precision number
        TypeText = 5, // text
        TypeBinary = 6, // unsigned, shown in base 2
        TypeHex = 7, // unsigned, shown as "0x.."
        TypeBoolText = 8, // truth value shown by its text
    };
    static constexpr uint8_t kMaxRawBytes = 5;
    static constexpr uint8_t kFloatBytes = 4;

    uint32_t GetTime() const { return m_timeMs; }
    void SetTime(uint32_t timeMs) { m_timeMs = timeMs; }

    // Raw bytes in the order given (at most five); the value becomes unconverted.
    void SetRaw(const uint8_t* bytes, uint8_t count);
    // The lowest count bytes of the number, big-endian; the converted value stays as it was.
    void SetRawValue(uint64_t number, uint8_t count);
    // The four-byte pattern of a single-precision number, also taken as its converted value.
    void SetRawFloat(float number);
    // Changes how many raw bytes count (at most five); bytes beyond keep their contents. Raw
    // bytes of a float cut or widened are a raw number from then on.
    void SetRawCount(uint8_t count);
    uint8_t GetRawCount() const { return m_rawCount; }
    const uint8_t* GetRawBytes() const { return m_raw; }
    bool IsRawFloat() const { return m_rawIsFloat; }

    // The raw bytes as an unsigned big-endian number; 0 without raw bytes.
    uint64_t GetRawValue() const;
    // The raw number read as signed at its width (1, 2 and 4 bytes; 3 and 5 bytes stay positive).
    int64_t GetSignedRawValue() const;

    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    void SetBool(bool value);
    void SetFloat(float value);
    void SetText(const std::string& text);
    void SetSigned(int32_t value);
    // An unsigned number shown as TypeUnsigned, TypeBinary or TypeHex.
    void SetUnsigned(uint32_t value, ValueType type = TypeUnsigned);
    const std::string& GetText() const { return m_text; }

    // The converted value as a number; 0 for unconverted and text values.
    double AsDouble() const;
    // The converted value as the program shows it.
    std::string ToString() const;

private:
    float ValueAsFloat() const;
    bool ValueAsBool() const { return (m_value & 0xFFu) != 0; }

    uint32_t m_timeMs = 0;
    uint8_t m_rawCount = 0;
    uint8_t m_raw[kMaxRawBytes] = {0, 0, 0, 0, 0};
    bool m_rawIsFloat = false;
    uint32_t m_value = 0;
    std::string m_text;
    int32_t m_type = TypeRaw;
};

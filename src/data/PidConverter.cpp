#include "data/PidConverter.h"

#include "data/BitField.h"
#include "data/DisplayUnits.h"
#include "data/ParamValue.h"
#include "util/EventLog.h"
#include "util/TextHelpers.h"

#include <algorithm>

namespace {

// "label = text", or the text alone without a label.
std::string Labelled(const std::string& label, const std::string& text)
{
    return label.empty() ? text : label + " = " + text;
}

void SoftAssert()
{
    g_EventLog.Assert(VLOG_PLACE, "CPidConverter::Convert");
}

} // namespace

void CPidConverter::SetScaling(float offset, float multiplier, float divisor)
{
    m_offset = offset;
    m_multiplier = multiplier;
    m_divisor = divisor;
}

void CPidConverter::SetStateWindow(std::optional<int32_t> low, std::optional<int32_t> high)
{
    m_nullFlags &= ~uint32_t(StateLowNull | StateHighNull);
    m_stateLow = low.value_or(0);
    m_stateHigh = high.value_or(0);
    if (!low)
        m_nullFlags |= StateLowNull;
    if (!high)
        m_nullFlags |= StateHighNull;
}

void CPidConverter::SetValueWindow(std::optional<float> from, std::optional<float> to)
{
    m_nullFlags &= ~uint32_t(FromValueNull | ToValueNull);
    m_fromValue = from.value_or(0.0f);
    m_toValue = to.value_or(0.0f);
    if (!from)
        m_nullFlags |= FromValueNull;
    if (!to)
        m_nullFlags |= ToValueNull;
}

void CPidConverter::SetDisplay(const std::string& display, const std::string& alternateDisplay)
{
    m_display = display;
    m_alternateDisplay = alternateDisplay;
}

void CPidConverter::Reset()
{
    *this = CPidConverter();
}

void CPidConverter::SetQuantityType(const std::string& type)
{
    m_quantityType = type;
    if (type == "ENM")
        m_quantityKind = Enumeration;
    else if (type == "UNM" || type == "SNM")
        m_quantityKind = Numeric;
    else if (type == "BLN")
        m_quantityKind = Truth;
    else
        m_quantityKind = OtherQuantity;
}

void CPidConverter::SetUnit(const std::string& unit)
{
    m_unit = unit;
    m_unitRows = FindUnitConversions(unit);
}

float CPidConverter::InDisplayUnits(float value) const
{
    return ApplyUnitConversion(m_unitRows.rows[UnitSettingsIndex()], value);
}

int32_t CPidConverter::GetKind(int32_t mask) const
{
    const bool hasDisplay = !m_display.empty() || !m_alternateDisplay.empty();
    if (mask == 1 && !hasDisplay && m_description.empty())
        return CParamValue::TypeBool;
    if (hasDisplay || (mask == 1 && !m_description.empty()))
        return CParamValue::TypeText;
    return CParamValue::TypeFloat;
}

std::string CPidConverter::GetTraceText() const
{
    return FormatC("Offset %g, Multiplier %g, Divisor %g, Unit '%s'", m_offset, m_multiplier, m_divisor,
                   m_unit.c_str());
}

bool CPidConverter::AcceptsRaw(int64_t raw) const
{
    if (!HasColumns(StateLowNull | StateHighNull))
        return true;
    return raw >= m_stateLow && raw <= m_stateHigh;
}

bool CPidConverter::AcceptsValue(float value) const
{
    if (!HasColumns(FromValueNull | ToValueNull) || m_fromValue == m_toValue)
        return true;
    const float low = std::min(m_fromValue, m_toValue);
    const float high = std::max(m_fromValue, m_toValue);
    return !(value < low || value > high);
}

float CPidConverter::Scale(float value) const
{
    if (m_multiplier != 0.0f)
        value = value * m_multiplier;
    if (m_divisor != 0.0f)
        value = value / m_divisor;
    if (m_offset != 0.0f)
        value = value + m_offset;
    return value;
}

const std::string& CPidConverter::StateText() const
{
    return m_alternateDisplay.empty() ? m_display : m_alternateDisplay;
}

std::optional<float> CPidConverter::ScaleAccepted(int64_t raw, bool floatRecord) const
{
    if (!AcceptsRaw(raw))
        return std::nullopt;
    const float value = Scale(floatRecord ? LowWordAsFloat(raw) : static_cast<float>(raw));
    if (!AcceptsValue(value))
        return std::nullopt;
    return value;
}

CPidConverter::ConvertResult CPidConverter::Convert(CParamValue& sample, int64_t raw, bool bitRow, bool packedRecord,
                                                    bool floatRecord, const std::string& rowDescription) const
{
    const std::optional<float> value = ScaleAccepted(raw, floatRecord);
    if (!value)
        return NotApplied;
    return ConvertAccepted(sample, raw, *value, bitRow, packedRecord, rowDescription);
}

CPidConverter::ConvertResult CPidConverter::ConvertAccepted(CParamValue& sample, int64_t raw, float value, bool bitRow,
                                                            bool packedRecord, const std::string& rowDescription) const
{
    const bool enumeration = m_quantityKind == Enumeration;
    const bool numeric = m_quantityKind == Numeric;
    if (bitRow && !enumeration && !numeric)
        return ConvertTruthValue(sample, raw, packedRecord, rowDescription);
    if (packedRecord)
        return enumeration ? ConvertPackedState(sample, raw) : ConvertPackedNumber(sample, value, numeric);
    return ConvertSingle(sample, raw, value, bitRow);
}

CPidConverter::ConvertResult CPidConverter::ConvertTruthValue(CParamValue& sample, int64_t raw, bool packedRecord,
                                                              const std::string& rowDescription) const
{
    const std::string& text = StateText();
    if (packedRecord && m_quantityKind != Truth)
        SoftAssert();
    if (text.empty() && m_description.empty()) {
        sample.SetBool(raw != 0);
        if (packedRecord)
            g_EventLog.Error(VLOG_PLACE, "CPidConverter::Convert",
                             "Packet mode with no desc or disp string " + m_quantityType + " for " + GetTraceText());
    } else {
        const std::string& label = rowDescription.empty() ? m_description : rowDescription;
        if (!text.empty())
            sample.SetText(Labelled(label, text));
        else
            sample.SetText(label + (raw != 0 ? " = True" : " = False"));
    }
    return packedRecord ? ConvertedPart : Converted;
}

CPidConverter::ConvertResult CPidConverter::ConvertPackedState(CParamValue& sample, int64_t raw) const
{
    // The stored limits count here even when their columns are NULL.
    if (raw < m_stateLow || raw > m_stateHigh)
        return ConvertedPart;
    const std::string& text = StateText();
    if (text.empty())
        SoftAssert();
    if (m_description.empty())
        SoftAssert();
    sample.SetText(text.empty() ? m_description : Labelled(m_description, text));
    return ConvertedPart;
}

CPidConverter::ConvertResult CPidConverter::ConvertPackedNumber(CParamValue& sample, float value, bool numeric) const
{
    if (!numeric)
        SoftAssert();
    std::string text = FormatSignificant(InDisplayUnits(value));
    if (!m_unit.empty())
        text += " " + ConvertDisplayUnits(m_unit);
    sample.SetText(Labelled(m_description, text));
    return ConvertedPart;
}

CPidConverter::ConvertResult CPidConverter::ConvertSingle(CParamValue& sample, int64_t raw, float value,
                                                          bool bitRow) const
{
    if (!m_alternateDisplay.empty())
        sample.SetText(m_alternateDisplay);
    else if (!m_display.empty())
        sample.SetText(m_display);
    else if (bitRow)
        sample.SetBool(raw != 0);
    else
        sample.SetFloat(InDisplayUnits(value));
    return Converted;
}

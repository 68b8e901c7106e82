#pragma once
// One converter row of the parameter database: how a raw value is scaled, which raw and
// scaled windows it accepts, and the unit, state texts and description it is shown with.
// Converters are shared by every param_to_conv row that names the same id.
#include "data/DisplayUnits.h"

#include <cstdint>
#include <optional>
#include <string>

class CParamValue;

class CPidConverter
{
public:
    // What Convert did with a value.
    enum ConvertResult {
        NotApplied = 0, // the row's windows do not accept the value
        Converted = 1, // the sample holds the final value
        ConvertedPart = 2, // the sample holds one part of a packed value
    };

    // Fills the sample from the raw value. A bit row is one whose mask is 1; a packed record
    // holds several values in one raw value; a float record's raw bits are a float.
    ConvertResult Convert(CParamValue& sample, int64_t raw, bool bitRow, bool packedRecord, bool floatRecord,
                          const std::string& rowDescription) const;
    // Convert in two steps. First the raw value scaled, or none when the row's windows refuse
    // it; then the sample filled from an accepted raw value and its scaled value. For a record
    // that is not packed the second step gives a number (the scaled value in display units)
    // or a text or truth value that depends only on whether the raw value is 0, and logs
    // nothing.
    std::optional<float> ScaleAccepted(int64_t raw, bool floatRecord) const;
    ConvertResult ConvertAccepted(CParamValue& sample, int64_t raw, float value, bool bitRow, bool packedRecord,
                                  const std::string& rowDescription) const;
    // The type tag of the values this converter gives through a row with that mask.
    int32_t GetKind(int32_t mask) const;
    // Offset, multiplier, divisor and unit, for the event log.
    std::string GetTraceText() const;
    void Reset();

    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    float GetOffset() const { return m_offset; }
    float GetMultiplier() const { return m_multiplier; }
    float GetDivisor() const { return m_divisor; }
    void SetScaling(float offset, float multiplier, float divisor);
    const std::string& GetQuantityType() const { return m_quantityType; }
    void SetQuantityType(const std::string& type);
    const std::string& GetUnit() const { return m_unit; }
    void SetUnit(const std::string& unit);
    // The raw window; a missing limit is a NULL column.
    void SetStateWindow(std::optional<int32_t> low, std::optional<int32_t> high);
    // The window of the scaled value; a missing limit is a NULL column.
    void SetValueWindow(std::optional<float> from, std::optional<float> to);
    const std::string& GetDisplay() const { return m_display; }
    const std::string& GetAlternateDisplay() const { return m_alternateDisplay; }
    void SetDisplay(const std::string& display, const std::string& alternateDisplay);
    const std::string& GetDescription() const { return m_description; }
    void SetDescription(const std::string& description) { m_description = description; }
    const std::string& GetAlternateDescription() const { return m_alternateDescription; }
    void SetAlternateDescription(const std::string& text) { m_alternateDescription = text; }
    int32_t GetLatch() const { return m_latch; }
    void SetLatch(int32_t latch) { m_latch = latch; }

private:
    // The quantity types the conversion treats apart; every other type converts as a number.
    enum QuantityKind { OtherQuantity, Enumeration, Numeric, Truth };

    enum NullColumn : uint32_t { StateLowNull = 1, StateHighNull = 2, FromValueNull = 4, ToValueNull = 8 };

    bool HasColumns(uint32_t columns) const { return (m_nullFlags & columns) == 0; }
    bool AcceptsRaw(int64_t raw) const;
    bool AcceptsValue(float value) const;
    float Scale(float value) const;
    float InDisplayUnits(float value) const;
    const std::string& StateText() const;
    ConvertResult ConvertTruthValue(CParamValue& sample, int64_t raw, bool packedRecord,
                                    const std::string& rowDescription) const;
    ConvertResult ConvertPackedState(CParamValue& sample, int64_t raw) const;
    ConvertResult ConvertPackedNumber(CParamValue& sample, float value, bool numeric) const;
    ConvertResult ConvertSingle(CParamValue& sample, int64_t raw, float value, bool bitRow) const;

    int32_t m_id = 0;
    float m_offset = 0.0f;
    float m_multiplier = 0.0f;
    float m_divisor = 0.0f;
    std::string m_quantityType;
    QuantityKind m_quantityKind = OtherQuantity;
    std::string m_unit;
    // The unit's conversion under every combination of the display settings, found once:
    // live data and playback convert each value through them.
    UnitConversionRows m_unitRows;
    int32_t m_stateLow = 0;
    int32_t m_stateHigh = 0;
    std::string m_display;
    std::string m_alternateDisplay;
    std::string m_description;
    std::string m_alternateDescription;
    float m_fromValue = 0.0f;
    float m_toValue = 0.0f;
    int32_t m_latch = 0;
    uint32_t m_nullFlags = 0;
};

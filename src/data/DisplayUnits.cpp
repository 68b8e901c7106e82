#include "data/DisplayUnits.h"

#include "data/TextCompare.h"

#include <cstddef>
#include <string_view>

struct UnitConversion
{
    enum Way { Multiply, Divide };

    std::string_view from;
    std::string_view to;
    Way way;
    float factor;
    float offset;
};

namespace {

constexpr UnitConversion::Way Multiply = UnitConversion::Multiply;
constexpr UnitConversion::Way Divide = UnitConversion::Divide;

const UnitConversion kEnglishTable[] = {
    {"C", "F", Multiply, 1.8f, 32.0f},
    {"kPa", "psi", Multiply, 0.1450343f, 0.0f},
    {"kph", "mph", Multiply, 0.6213712f, 0.0f},
    {"km", "mi", Multiply, 0.6213712f, 0.0f},
    {"Pa", "psi", Multiply, 0.0001450343f, 0.0f},
    {"lambda", "AFR", Multiply, 14.7456f, 0.0f},
    {"EQ ratio", "AFR", Divide, 14.7456f, 0.0f},
    {"l", "gal", Multiply, 0.264172f, 0.0f},
    {"Nm", "lb-ft", Multiply, 0.737f, 0.0f},
    {"kg", "lb", Multiply, 2.205f, 0.0f},
    {"l/min", "gal/min", Multiply, 0.264172f, 0.0f},
    {"mg", "grain", Multiply, 0.015f, 0.0f},
    {"mm/s", "in/s", Multiply, 0.039f, 0.0f},
    {"mm3", "in3", Multiply, 0.00006f, 0.0f},
    {"um", "in", Multiply, 0.000039f, 0.0f},
    {"FAR", "AFR", Divide, 1.0f, 0.0f},
};

const UnitConversion kMetricTable[] = {
    {"lambda", "AFR", Multiply, 14.7456f, 0.0f}, {"EQ ratio", "AFR", Divide, 14.7456f, 0.0f},
    {"mi", "km", Multiply, 1.609344f, 0.0f},     {"F", "C", Multiply, 0.5555556f, -17.777f},
    {"psi", "kPa", Multiply, 6.8927f, 0.0f},     {"FAR", "AFR", Divide, 1.0f, 0.0f},
};

const UnitConversion kFrequencyToPeriodRow = {"Hz", "uSec", Divide, 1000000.0f, 0.0f};
const UnitConversion kPeriodToFrequencyRow = {"uSec", "Hz", Divide, 1000000.0f, 0.0f};

int g_displayUnits = kEnglishUnits;
int g_valueDisplayMode = kPeriodAsFrequency;

template <size_t N>
const UnitConversion* FindInTable(const UnitConversion (&table)[N], const std::string& unit)
{
    for (const UnitConversion& row : table) {
        if (EqualsNoCase(unit, row.from))
            return &row;
    }
    return nullptr;
}

} // namespace

namespace {

// Any value other than the manufacturer's or English units shows metric ones, and any mode
// other than none or frequency-as-period shows periods as frequencies, as the settings read.
int UnitsChoiceOf(int units)
{
    return units == kManufacturerUnits || units == kEnglishUnits ? units : kMetricUnits;
}

int ModeOf(int mode)
{
    return mode == kNoTimeConversion || mode == kFrequencyAsPeriod ? mode : kPeriodAsFrequency;
}

const UnitConversion* FindUnitConversionUnder(const std::string& unit, int units, int mode)
{
    if (units != kManufacturerUnits) {
        const UnitConversion* row =
            units == kEnglishUnits ? FindInTable(kEnglishTable, unit) : FindInTable(kMetricTable, unit);
        if (row)
            return row;
    }
    if (mode == kNoTimeConversion)
        return nullptr;
    const UnitConversion& row = mode == kFrequencyAsPeriod ? kFrequencyToPeriodRow : kPeriodToFrequencyRow;
    return EqualsNoCase(unit, row.from) ? &row : nullptr;
}

} // namespace

const UnitConversion* FindUnitConversion(const std::string& unit)
{
    return FindUnitConversionUnder(unit, UnitsChoiceOf(g_displayUnits), ModeOf(g_valueDisplayMode));
}

UnitConversionRows FindUnitConversions(const std::string& unit)
{
    UnitConversionRows found;
    for (int units = kManufacturerUnits; units <= kMetricUnits; ++units) {
        for (int mode = kNoTimeConversion; mode <= kFrequencyAsPeriod; ++mode)
            found.rows[units * 3 + mode] = FindUnitConversionUnder(unit, units, mode);
    }
    return found;
}

int UnitSettingsIndex()
{
    return UnitsChoiceOf(g_displayUnits) * 3 + ModeOf(g_valueDisplayMode);
}

float ApplyUnitConversion(const UnitConversion* row, float value)
{
    if (!row)
        return value;
    if (row->way == Multiply) {
        const float scaled = value * row->factor;
        return scaled + row->offset;
    }
    if (value == 0.0f)
        return 0.0f;
    const float inverted = row->factor / value;
    return inverted + row->offset;
}

int GetDisplayUnits()
{
    return g_displayUnits;
}

void SetDisplayUnits(int units)
{
    g_displayUnits = units;
}

int GetValueDisplayMode()
{
    return g_valueDisplayMode;
}

void SetValueDisplayMode(int mode)
{
    g_valueDisplayMode = mode;
}

float ConvertUnits(float value, const std::string& unit)
{
    return ApplyUnitConversion(FindUnitConversion(unit), value);
}

std::string ConvertDisplayUnits(const std::string& unit)
{
    const UnitConversion* row = FindUnitConversion(unit);
    return row ? std::string(row->to) : unit;
}

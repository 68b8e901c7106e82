#pragma once
// The units values are shown in: as the manufacturer states them, English or metric, and
// frequencies or periods for "Hz" and "uSec" values. The two settings are written only by the
// document, which then has every log converted again; all of it runs on the UI thread.
#include <string>

enum DisplayUnitsChoice { kManufacturerUnits = 0, kEnglishUnits = 1, kMetricUnits = 2 };
enum ValueDisplayMode { kNoTimeConversion = 0, kPeriodAsFrequency = 1, kFrequencyAsPeriod = 2 };

int GetDisplayUnits();
void SetDisplayUnits(int units);
int GetValueDisplayMode();
void SetValueDisplayMode(int mode);

// The value in the chosen units.
float ConvertUnits(float value, const std::string& unit);
// ConvertUnits in two steps, for many values of one unit: the conversion the current settings
// give the unit (none when it is shown as it is), then its use on each value. A conversion
// found stays valid for the settings it was found under.
struct UnitConversion;
const UnitConversion* FindUnitConversion(const std::string& unit);
// The same for every combination of the two settings at once, for a unit that is converted
// very often (a converter's own unit): the row for the settings of the moment is then
// picked by UnitSettingsIndex without comparing any text.
constexpr int kUnitSettingsCount = 9;
struct UnitConversionRows
{
    const UnitConversion* rows[kUnitSettingsCount] = {};
};
UnitConversionRows FindUnitConversions(const std::string& unit);
int UnitSettingsIndex();
float ApplyUnitConversion(const UnitConversion* conversion, float value);
// The unit a value of that unit is shown in.
std::string ConvertDisplayUnits(const std::string& unit);

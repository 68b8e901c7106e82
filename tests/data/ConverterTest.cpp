/*
 * Tests display-unit conversion and the PID converters. ConvertUnits and ConvertDisplayUnits run
 * under a ScopedDisplayUnits choice of table and value mode. CPidConverter turns a raw number into
 * a sample by scaling, state and value windows, truth-value text and packed-row labels.
 * CParamToConvRecord picks a row's bits with its mask and shift before the converter it names,
 * looked up in a FakeConverterSource, is applied. Helpers clear every window so each case sets
 * only what it tests.
 */
#include "FakeConverterSource.h"
#include "TestSupport.h"
#include "data/DisplayUnits.h"
#include "data/ParamToConvRecord.h"
#include "data/ParamValue.h"
#include "data/PidConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// SetScaling takes offset first, unlike this helper; a zero multiplier or divisor counts as unset,
// so Scaling(0, 0, 0) returns the raw number.
CPidConverter Scaling(float multiplier, float divisor, float offset, const std::string& unit = "")
{
    CPidConverter converter;
    converter.SetScaling(offset, multiplier, divisor);
    converter.SetUnit(unit);
    converter.SetQuantityType("UNM");
    converter.SetStateWindow(std::nullopt, std::nullopt);
    converter.SetValueWindow(std::nullopt, std::nullopt);
    return converter;
}

// A "BLN" converter with no scaling; an empty display leaves True/False text.
CPidConverter TruthValue(const std::string& description, const std::string& display = "")
{
    CPidConverter converter = Scaling(0, 0, 0);
    converter.SetQuantityType("BLN");
    converter.SetDescription(description);
    converter.SetDisplay(display, "");
    return converter;
}

struct Converted
{
    CPidConverter::ConvertResult result;
    CParamValue sample;
};

// Convert takes floatRecord before rowDescription, while this helper takes it last so most calls
// can omit it.
Converted Convert(const CPidConverter& converter, int64_t raw, bool bitRow = false, bool packed = false,
                  const std::string& rowDescription = "", bool floatRecord = false)
{
    // Starts as NotApplied, then is overwritten by whatever Convert returns.
    Converted out{CPidConverter::NotApplied, CParamValue()};
    out.result = converter.Convert(out.sample, raw, bitRow, packed, floatRecord, rowDescription);
    return out;
}

} // namespace

TEST(DisplayUnitsTest, UnitsFollowTheChosenTables)
{
    struct Case
    {
        int units;
        int valueMode;
        float value;
        const char* unit;
        float shown;
        const char* shownUnit;
    };
    // The cases imply the AFR rule: lambda 1 gives 14.7456 and EQ ratio 2 gives 14.7456/2 =
    // 7.3728. FAR 0.5 gives 2, and mode 1 turns 2000 uSec into 1e6/2000 = 500 Hz while mode 2
    // turns 50 Hz into 20000 uSec.
    const Case cases[] = {
        {kEnglishUnits, 1, 20.0f, "C", 68.0f, "F"},
        {kEnglishUnits, 1, 20.0f, "c", 68.0f, "F"}, // units match without case
        {kEnglishUnits, 1, 100.0f, "kPa", 14.50343f, "psi"},
        {kEnglishUnits, 1, 100.0f, "kph", 100.0f * 0.6213712f, "mph"},
        {kEnglishUnits, 1, 2.0f, "EQ ratio", 7.3728f, "AFR"},
        {kEnglishUnits, 1, 0.0f, "EQ ratio", 0.0f, "AFR"}, // no division by zero
        {kEnglishUnits, 1, 0.5f, "FAR", 2.0f, "AFR"},
        {kEnglishUnits, 1, 1.0f, "lambda", 14.7456f, "AFR"},
        {kEnglishUnits, 1, 3000.0f, "rpm", 3000.0f, "rpm"},
        {kMetricUnits, 1, 32.0f, "F", 0.5555556f * 32.0f - 17.777f, "C"},
        {kMetricUnits, 1, 1.0f, "mi", 1.609344f, "km"},
        {kMetricUnits, 1, 1.0f, "psi", 6.8927f, "kPa"},
        {kMetricUnits, 1, 20.0f, "C", 20.0f, "C"},
        {kManufacturerUnits, 1, 100.0f, "kPa", 100.0f, "kPa"},
        {kManufacturerUnits, 1, 2000.0f, "uSec", 500.0f, "Hz"},
        {kManufacturerUnits, 2, 50.0f, "Hz", 20000.0f, "uSec"},
        {kManufacturerUnits, 2, 2000.0f, "uSec", 2000.0f, "uSec"},
        {kManufacturerUnits, 0, 2000.0f, "uSec", 2000.0f, "uSec"},
        // Units the chosen table does not know still follow the value display mode.
        {kEnglishUnits, 1, 2000.0f, "uSec", 500.0f, "Hz"},
    };
    for (const Case& c : cases) {
        // Sets the unit table and value mode for this case only.
        ScopedDisplayUnits units(c.units, c.valueMode);
        EXPECT_FLOAT_EQ(ConvertUnits(c.value, c.unit), c.shown) << c.units << " " << c.unit;
        EXPECT_EQ(ConvertDisplayUnits(c.unit), c.shownUnit) << c.units << " " << c.unit;
    }
}

TEST(DisplayUnitsTest, MetricFahrenheitKeepsTheSinglePrecisionRemainder)
{
    ScopedDisplayUnits units(kMetricUnits, 1);
    // In single precision 0.5555556*32 - 17.777 leaves about 0.00078, not zero.
    const float celsius = ConvertUnits(32.0f, "F");
    EXPECT_NE(celsius, 0.0f);
    EXPECT_NEAR(celsius, 0.00078f, 0.00001f);
}

TEST(PidConverterTest, ScalingMultipliesDividesAndOffsetsInSinglePrecision)
{
    // Manufacturer units with mode 0 leave the scaled value unchanged.
    ScopedDisplayUnits units(kManufacturerUnits, 0);
    struct Case
    {
        CPidConverter converter;
        int64_t raw;
        float value;
    };
    // Worked: 6904*0.25=1726, 255*100/255=100, 0x90/2-64 = 72-64 = 8, and -1-40 = -41.
    const Case cases[] = {
        {Scaling(0, 0, 0), 1234, 1234.0f}, // nothing set: the raw number
        {Scaling(0.25f, 0, 0), 6904, 1726.0f}, {Scaling(100, 255, 0), 255, 100.0f},
        {Scaling(0, 2, -64), 0x90, 8.0f},      {Scaling(0, 0, -40), -1, -41.0f},
    };
    for (const Case& c : cases) {
        const Converted out = Convert(c.converter, c.raw);
        EXPECT_EQ(out.result, CPidConverter::Converted);
        EXPECT_EQ(out.sample.GetType(), CParamValue::TypeFloat);
        EXPECT_FLOAT_EQ(static_cast<float>(out.sample.AsDouble()), c.value) << c.raw;
    }
}

TEST(PidConverterTest, FloatRecordsReadTheRawBitsAsANumber)
{
    // Read as an IEEE single, 0x41480000 is 12.5; the multiplier of 2 makes 25.
    const Converted out = Convert(Scaling(2, 0, 0), 0x41480000, false, false, "", true);
    EXPECT_EQ(out.sample.AsDouble(), 25.0);
}

TEST(PidConverterTest, RawAndValueWindowsDecideWhetherTheRowApplies)
{
    CPidConverter state = Scaling(0, 0, 0);
    // A state window of 3 to 3 applies only at raw 3 and shows the display text.
    state.SetStateWindow(3, 3);
    state.SetDisplay("Closed loop", "");
    EXPECT_EQ(Convert(state, 3).sample.ToString(), "Closed loop");
    EXPECT_EQ(Convert(state, 4).result, CPidConverter::NotApplied);

    CPidConverter alternate = state;
    // A second display text, when set, replaces the first.
    alternate.SetDisplay("Closed loop", "CL");
    EXPECT_EQ(Convert(alternate, 3).sample.ToString(), "CL");

    CPidConverter reversed = Scaling(0, 0, 0);
    // Limits given high first still act as the range 0 to 100, both ends included.
    reversed.SetValueWindow(100.0f, 0.0f);
    EXPECT_EQ(Convert(reversed, 50).result, CPidConverter::Converted);
    EXPECT_EQ(Convert(reversed, 100).result, CPidConverter::Converted);
    EXPECT_EQ(Convert(reversed, 150).result, CPidConverter::NotApplied);

    CPidConverter equalLimits = Scaling(0, 0, 0);
    // Equal limits apply to every value.
    equalLimits.SetValueWindow(7.0f, 7.0f);
    EXPECT_EQ(Convert(equalLimits, -1000).result, CPidConverter::Converted);

    CPidConverter oneLimit = Scaling(0, 0, 0);
    // With only one state limit the window does not restrict.
    oneLimit.SetStateWindow(3, std::nullopt);
    EXPECT_EQ(Convert(oneLimit, 100).result, CPidConverter::Converted);
}

TEST(PidConverterTest, TruthValueRowsNameTheirState)
{
    struct Case
    {
        CPidConverter converter;
        const char* rowDescription;
        int64_t raw;
        const char* text;
    };
    // A row description replaces the converter's, and a display text replaces True/False; with no
    // description the bare text is upper case.
    const Case cases[] = {
        {TruthValue("Fan"), "", 1, "Fan = True"},      {TruthValue("Fan"), "", 0, "Fan = False"},
        {TruthValue("Fan"), "Pump", 1, "Pump = True"}, {TruthValue("Fan"), "Pump", 0, "Pump = False"},
        {TruthValue("Fan", "On"), "", 1, "Fan = On"},  {TruthValue("Fan", "On"), "Pump", 1, "Pump = On"},
        {TruthValue("", "On"), "", 1, "On"},           {TruthValue(""), "", 1, "TRUE"},
        {TruthValue(""), "Pump", 0, "FALSE"}, // the row's description alone names nothing
    };
    for (const Case& c : cases) {
        const Converted out = Convert(c.converter, c.raw, true, false, c.rowDescription);
        EXPECT_EQ(out.result, CPidConverter::Converted);
        EXPECT_EQ(out.sample.ToString(), c.text);
    }
}

TEST(PidConverterTest, PackedRowsGiveLabelledParts)
{
    ScopedDisplayUnits units(kEnglishUnits, 1);
    CPidConverter gear = Scaling(0, 0, 0);
    gear.SetQuantityType("ENM");
    gear.SetStateWindow(0, 0);
    gear.SetDescription("Gear");
    gear.SetDisplay("Park", "");
    // Packed rows return ConvertedPart and label the value "description = value".
    const Converted park = Convert(gear, 0, false, true);
    EXPECT_EQ(park.result, CPidConverter::ConvertedPart);
    EXPECT_EQ(park.sample.ToString(), "Gear = Park");

    CPidConverter boost = Scaling(0, 0, 0, "kPa");
    boost.SetDescription("Boost");
    // 100 kPa in English units with mode 1 shows as 14.50 psi.
    EXPECT_EQ(Convert(boost, 100, false, true).sample.ToString(), "Boost = 14.50 psi");

    const Converted bit = Convert(TruthValue("Fan"), 1, true, true);
    EXPECT_EQ(bit.result, CPidConverter::ConvertedPart);
    EXPECT_EQ(bit.sample.ToString(), "Fan = True");
}

TEST(PidConverterTest, PackedRowsThatDoNotFitTheirRecordAreLoggedAndConvertedAllTheSame)
{
    CapturedLog log;
    // A packed bit row with neither description nor display logs the first line yet still
    // converts.
    const Converted bare = Convert(TruthValue(""), 1, true, true);
    EXPECT_EQ(bare.sample.ToString(), "TRUE");
    CPidConverter notBoolean = TruthValue("Fan");
    // An unknown quantity type on a bit row logs an assertion failure but still gives truth text.
    notBoolean.SetQuantityType("XYZ");
    EXPECT_EQ(Convert(notBoolean, 0, true, true).sample.ToString(), "Fan = False");

    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Packet mode with no desc or disp string BLN for "), std::string::npos);
    EXPECT_NE(lines[1].find("Assertion Failed!"), std::string::npos);
}

TEST(PidConverterTest, KindFollowsMaskTextsAndDescription)
{
    CPidConverter plain = Scaling(1, 0, 0);
    // A one-bit mask makes a plain converter boolean; a wider mask keeps it a float.
    EXPECT_EQ(plain.GetKind(1), CParamValue::TypeBool);
    EXPECT_EQ(plain.GetKind(0xFF), CParamValue::TypeFloat);
    // Description or display text makes a one-bit row text.
    EXPECT_EQ(TruthValue("Fan").GetKind(1), CParamValue::TypeText);
    EXPECT_EQ(TruthValue("Fan").GetKind(0xFF), CParamValue::TypeFloat);
    EXPECT_EQ(TruthValue("", "On").GetKind(0), CParamValue::TypeText);
}

TEST(ParamToConvRecordTest, MaskTextsKeepAllThirtyTwoBits)
{
    struct Case
    {
        const char* text;
        uint32_t mask;
    };
    // Hex is read with or without 0x; empty text gives 0, unreadable text and values beyond 32
    // bits give 0xFFFFFFFF.
    const Case cases[] = {
        {"FFFF", 0xFFFF}, {"0x10", 0x10},      {"80000000", 0x80000000u},  {"FFFFFFFF", 0xFFFFFFFFu},
        {"", 0},          {"zz", 0xFFFFFFFFu}, {"1FFFFFFFF", 0xFFFFFFFFu}, {"7FFFFFFF", 0x7FFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(CParamToConvRecord::ParseMask(c.text)), c.mask) << c.text;
}

TEST(ParamToConvRecordTest, MaskAndShiftPickTheRowsBits)
{
    FakeConverterSource source;
    source.AddScaling(1, 0, 0, 0, "");
    struct Case
    {
        const char* mask;
        int32_t shift;
        int64_t raw;
        double value;
    };
    // Worked: 0x123456 with mask FFFF and shift 8 gives 0x1234; -1 shifted 63 stays -1, so mask FF
    // gives 255. Mask 80000000 keeps the top bit as the positive 2147483648.
    const Case cases[] = {
        {"FFFF", 8, 0x123456, 0x1234},
        {"80000000", 0, 0x80000000, 2147483648.0},
        {"0", 0, -5, -5}, // no mask: all bits
        {"", 64, -5, -1}, // shifts of 64 and more keep only the sign
        {"", 1000, 0x7FFFFFFF, 0},
        {"", -3, 40, 40}, // a negative shift does not shift
        {"FF", 63, -1, 255},
    };
    for (const Case& c : cases) {
        CParamToConvRecord row;
        row.SetConverterID(1);
        row.SetMask(CParamToConvRecord::ParseMask(c.mask));
        row.SetShift(c.shift);
        CParamValue sample;
        EXPECT_EQ(row.Apply(sample, c.raw, false, false, &source), CPidConverter::Converted);
        EXPECT_FLOAT_EQ(static_cast<float>(sample.AsDouble()), static_cast<float>(c.value)) << c.mask << " " << c.shift;
    }
}

TEST(ParamToConvRecordTest, RowWithoutConverterDoesNotApply)
{
    FakeConverterSource source;
    CParamToConvRecord row;
    row.SetConverterID(77);
    CParamValue sample;
    // An unknown converter ID or a null source both leave the row unapplied.
    EXPECT_EQ(row.Apply(sample, 1, false, false, &source), CPidConverter::NotApplied);
    EXPECT_EQ(row.Apply(sample, 1, false, false, nullptr), CPidConverter::NotApplied);
    // Without a converter the kind falls back to float.
    EXPECT_EQ(row.GetKind(&source), CParamValue::TypeFloat);
}

#include "data/PidRecord.h"
#include "FakeConverterSource.h"
#include "data/ParamValue.h"
#include "data/PidRecordKey.h"
#include "data/PidRecordMap.h"
#include "data/SynthPidRecord.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

CParamValue RawSample(std::vector<uint8_t> bytes)
{
    CParamValue sample;
    sample.SetRaw(bytes.data(), static_cast<uint8_t>(bytes.size()));
    return sample;
}

CSynthVariable Variable(const char* name, CPidRecord* dependency)
{
    CSynthVariable variable;
    variable.SetVariable(name);
    variable.SetDependency(dependency);
    return variable;
}

} // namespace

// Standard OBD-II mode 01 parameters, each converted through its database rows.
TEST(PidRecordTest, ConvertsStandardParametersThroughTheirRows)
{
    struct Case
    {
        const char* what;
        uint32_t pid;
        float multiplier, divisor, offset;
        const char* unit;
        std::vector<uint8_t> raw;
        int units;
        float value;
        const char* text;
        const char* shownUnit;
    };
    const Case cases[] = {
        {"engine speed", 0x0C, 0.25f, 0, 0, "rpm", {0x1A, 0xF8}, kManufacturerUnits, 1726.0f, "1726.0", "rpm"},
        {"coolant metric", 0x05, 0, 0, -40, "C", {0x7B}, kMetricUnits, 83.0f, "83.00", "C"},
        {"coolant English", 0x05, 0, 0, -40, "C", {0x7B}, kEnglishUnits, 83.0f * 1.8f + 32.0f, "181.4", "F"},
        {"speed metric", 0x0D, 0, 0, 0, "kph", {0x64}, kManufacturerUnits, 100.0f, "100.0", "kph"},
        {"speed English", 0x0D, 0, 0, 0, "kph", {0x64}, kEnglishUnits, 100.0f * 0.6213712f, "62.14", "mph"},
        {"throttle full", 0x11, 100, 255, 0, "%", {0xFF}, kEnglishUnits, 100.0f, "100.0", "%"},
        {"throttle half", 0x11, 100, 255, 0, "%", {0x80}, kEnglishUnits, 12800.0f / 255.0f, "50.20", "%"},
        {"timing advance", 0x0E, 0, 2, -64, "deg", {0x90}, kEnglishUnits, 8.0f, "8.000", "deg"},
        {"timing retard", 0x0E, 0, 2, -64, "deg", {0x00}, kEnglishUnits, -64.0f, "-64.00", "deg"},
    };
    for (const Case& c : cases) {
        ScopedDisplayUnits units(c.units, 1);
        FakeConverterSource source;
        source.AddScaling(100, c.multiplier, c.divisor, c.offset, c.unit);
        source.AddLink(1, 100);
        CPidRecord record = MakeRecord(source, 1, c.pid);
        record.SetSize(static_cast<uint16_t>(c.raw.size()));
        CParamValue sample = RawSample(c.raw);
        EXPECT_EQ(record.ConvertValue(sample), "") << c.what;
        EXPECT_FLOAT_EQ(static_cast<float>(sample.AsDouble()), c.value) << c.what;
        EXPECT_EQ(sample.ToString(), c.text) << c.what;
        EXPECT_EQ(record.GetDisplayUnits(), c.shownUnit) << c.what;
    }
}

TEST(PidRecordTest, SignedRecordsReadTheRawValueAsSigned)
{
    FakeConverterSource source;
    source.AddScaling(1, 0, 0, 0, "");
    source.AddLink(1, 1);
    CPidRecord record = MakeRecord(source, 1, 0x30);
    CParamValue sample = RawSample({0xFF});
    record.ConvertValue(sample);
    EXPECT_EQ(sample.AsDouble(), 255.0);
    record.SetSign(1);
    record.ConvertValue(sample);
    EXPECT_EQ(sample.AsDouble(), -1.0);
}

TEST(PidRecordTest, FloatRecordsReadTheirRawBytesAsANumber)
{
    ScopedDisplayUnits units(kManufacturerUnits, 0);
    FakeConverterSource source;
    source.AddScaling(1, 2, 0, 0, "V");
    source.AddLink(1, 1);
    CPidRecord record = MakeRecord(source, 1, 0x10005, "FLT");
    CParamValue sample = RawSample({0x41, 0x48, 0x00, 0x00});
    record.ConvertValue(sample);
    EXPECT_EQ(sample.AsDouble(), 25.0);
    EXPECT_EQ(sample.ToString(), "25.00");
}

TEST(PidRecordTest, PackedRecordsJoinTheTextsOfTheirParts)
{
    FakeConverterSource source;
    CPidConverter& bit = source.AddScaling(1, 0, 0, 0, "", "BLN");
    bit.SetDescription("Bit");
    source.AddLink(7, 1, 0x01, 0, "Fan");
    source.AddLink(7, 1, 0x01, 1, "Pump");
    source.AddLink(7, 1, 0x01, 2, "Valve");
    CPidRecord record = MakeRecord(source, 7, 0x1234, "PKT");
    CParamValue sample = RawSample({0x05});
    EXPECT_EQ(record.ConvertValue(sample), "Fan = True|Pump = False|Valve = True");
    EXPECT_EQ(sample.ToString(), "Valve = True");
    EXPECT_EQ(record.GetKind(), CParamValue::TypeText);
    EXPECT_EQ(record.GetUnits(), "");
}

TEST(PidRecordTest, FirstAcceptingRowGivesTheState)
{
    FakeConverterSource source;
    CPidConverter& open = source.AddScaling(1, 0, 0, 0, "", "ENM");
    open.SetStateWindow(0, 0);
    open.SetDisplay("Open loop", "");
    CPidConverter& closed = source.AddScaling(2, 0, 0, 0, "", "ENM");
    closed.SetStateWindow(1, 1);
    closed.SetDisplay("Closed loop", "");
    source.AddLink(3, 1);
    source.AddLink(3, 2);
    CPidRecord record = MakeRecord(source, 3, 0x03, "ENM");
    CParamValue sample = RawSample({1});
    record.ConvertValue(sample);
    EXPECT_EQ(sample.ToString(), "Closed loop");
    EXPECT_TRUE(record.IsStateKind());
}

TEST(PidRecordTest, ValuesNoRowAcceptsStayRawNumbers)
{
    FakeConverterSource source;
    CPidRecord record = MakeRecord(source, 1, 0x40);
    CParamValue integer = RawSample({0x41, 0x48, 0x00, 0x00});
    record.ConvertValue(integer);
    EXPECT_EQ(integer.AsDouble(), 1095237632.0);
    // Converting again reads the same integer, although the value is a number now.
    record.ConvertValue(integer);
    EXPECT_EQ(integer.AsDouble(), 1095237632.0);

    CParamValue real;
    real.SetRawFloat(12.5f);
    record.ConvertValue(real);
    EXPECT_EQ(real.AsDouble(), 12.5);
    EXPECT_EQ(record.GetKind(), CParamValue::TypeRaw);
    EXPECT_EQ(record.GetUnits(), "N/A");
}

TEST(PidRecordTest, ConversionRowsLoadOnce)
{
    FakeConverterSource source;
    source.AddScaling(1, 2, 0, 0, "V");
    source.AddLink(1, 1);
    CPidRecord record = MakeRecord(source, 1, 0x42);
    CParamValue sample = RawSample({3});
    record.ConvertValue(sample);
    record.ConvertValue(sample);
    record.GetKind();
    record.GetUnits();
    EXPECT_EQ(source.loads, 1);
    EXPECT_EQ(record.GetFirstConverter(), source.GetConverterByID(1));

    CPidRecord unsourced;
    EXPECT_TRUE(unsourced.LoadConverters());
    EXPECT_EQ(unsourced.GetFirstConverter(), nullptr);
}

TEST(PidRecordTest, KindComesFromTheFirstRow)
{
    FakeConverterSource source;
    source.AddScaling(1, 0, 0, 0, "").SetQuantityType("BLN");
    source.AddLink(1, 1, 0x01);
    source.AddLink(2, 99);
    EXPECT_EQ(MakeRecord(source, 1, 1).GetKind(), CParamValue::TypeBool);
    EXPECT_EQ(MakeRecord(source, 2, 2).GetKind(), CParamValue::TypeFloat); // converter missing
    EXPECT_EQ(MakeRecord(source, 3, 3).GetKind(), CParamValue::TypeRaw); // no rows
}

TEST(PidRecordTest, UnitsAreThoseOfTheFirstConverterThatNamesOne)
{
    FakeConverterSource source;
    source.AddScaling(1, 0, 0, 0, "");
    source.AddScaling(2, 0, 0, 0, "kPa");
    source.AddLink(1, 99);
    source.AddLink(1, 1);
    source.AddLink(1, 2);
    source.AddLink(2, 1);
    CPidRecord named = MakeRecord(source, 1, 1);
    EXPECT_EQ(named.GetUnits(), "kPa");
    CPidRecord unnamed = MakeRecord(source, 2, 2);
    EXPECT_EQ(unnamed.GetUnits(), "");

    unnamed.SetDefaultUnits("V");
    EXPECT_EQ(unnamed.GetDefaultUnitsSuffix(), " (V)");
    EXPECT_EQ(named.GetDefaultUnitsSuffix(), "");
}

TEST(PidRecordTest, NamesFallBackToTheAddress)
{
    CPidRecord record;
    record.SetParamAddr(12);
    EXPECT_EQ(record.GetLongName(), "0xC");
    EXPECT_EQ(record.GetShortName(), "0xC");
    record.SetAcronym("RPM");
    EXPECT_EQ(record.GetLongName(), "RPM");
    record.SetDescription("Engine speed");
    EXPECT_EQ(record.GetLongName(), "Engine speed");
    record.SetAltAcronym("Eng RPM");
    EXPECT_EQ(record.GetShortName(), "Eng RPM");
    record.SetRavlAcronym("ENG SPD");
    EXPECT_EQ(record.GetDisplayName(false), "ENG SPD");
    EXPECT_EQ(record.GetDisplayName(true), "Eng RPM");

    CPidRecord dcx;
    dcx.SetParamAddr(0x1A);
    dcx.SetSetName("DCX_NGC_33");
    dcx.SetAltAcronym("Alt");
    EXPECT_EQ(dcx.GetShortName(), "0x1A");
    dcx.SetRavlAcronym("TPS");
    EXPECT_EQ(dcx.GetShortName(), "TPS");
}

TEST(PidRecordTest, PackedValuesStayDefinedForAnyPositionAndWidth)
{
    struct Case
    {
        int32_t packed, size;
        int64_t raw, value;
    };
    const Case cases[] = {
        {4, 4, 0xAB, 0xA}, {0, 32, -1, 0xFFFFFFFF}, {0, 0, 0xFF, 0}, {64, 8, -1, 0xFF}, // past the top: the sign bits
        {70, 8, 0x7F, 0},  {-1, 8, 0x1FF, 0xFF}, // negative positions do not shift
        {0, 64, -2, -2},   {0, 500, 5, 5},          {0, -3, 5, 0},
    };
    for (const Case& c : cases) {
        CPidRecord record;
        record.SetPacking(c.packed, c.size);
        EXPECT_EQ(record.ExtractPackedValue(c.raw), c.value) << c.packed << " " << c.size;
    }
}

TEST(PidRecordTest, SupportStateAndTreeVisibility)
{
    CPidRecord record;
    EXPECT_FALSE(record.IsSupportKnown());
    record.SetSupported(false);
    EXPECT_TRUE(record.IsSupportKnown());
    EXPECT_FALSE(record.IsSupported());
    record.SetSupported(true);
    EXPECT_TRUE(record.IsSupported());
    record.ClearSupported();
    EXPECT_FALSE(record.IsSupportKnown());

    record.SetPacking(1, 0);
    EXPECT_TRUE(record.IsHiddenFromTree());
    record.SetPacking(1, 1);
    EXPECT_FALSE(record.IsHiddenFromTree());

    record.SetReadType("");
    EXPECT_EQ(record.GetReadType(), "PID");
    record.SetSize(0);
    EXPECT_EQ(record.GetSize(), 1);
    record.Reset();
    EXPECT_EQ(record.GetParamAddr(), 0xFFFFFFFFu);
    EXPECT_EQ(record.GetUnits(), "N/A");
}

TEST(PidRecordKeyTest, OrdersStrictlyByAddressModuleAndSet)
{
    const CPidRecordKey keys[] = {
        CPidRecordKey(5, "PCM"), CPidRecordKey(5, "pcm", "COMMON"), CPidRecordKey(5, "PCM", "dcx"),
        CPidRecordKey(5, "TCM"), CPidRecordKey(6, "ABS"),
    };
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_FALSE(keys[i] < keys[i]) << i;
        for (size_t j = i + 1; j < std::size(keys); ++j) {
            EXPECT_TRUE(keys[i] < keys[j]) << i << " " << j;
            EXPECT_FALSE(keys[j] < keys[i]) << i << " " << j;
        }
    }
    // Case alone makes no difference.
    EXPECT_FALSE(CPidRecordKey(5, "PCM", "COMMON") < CPidRecordKey(5, "pcm", "common"));
    EXPECT_FALSE(CPidRecordKey(5, "pcm", "common") < CPidRecordKey(5, "PCM", "COMMON"));
}

TEST(PidRecordKeyTest, FindsARecordOfAnySetOnlyWhenAskedWithoutSet)
{
    CPidRecordMap records;
    auto add = [&](uint32_t address, const char* module, const char* set) {
        auto record = std::make_unique<CPidRecord>();
        record->SetSetName(set);
        CPidRecord* raw = record.get();
        records[CPidRecordKey(address, module, set)] = std::move(record);
        return raw;
    };
    CPidRecord* common = add(5, "PCM", "COMMON");
    CPidRecord* dcx = add(5, "PCM", "DCX");
    CPidRecord* transmission = add(5, "TCM", "COMMON");
    ASSERT_EQ(records.size(), 3u);

    struct Case
    {
        CPidRecordKey key;
        CPidRecord* found;
    };
    const Case cases[] = {
        {CPidRecordKey(5, "PCM", "DCX"), dcx},       {CPidRecordKey(5, "pcm", "common"), common},
        {CPidRecordKey(5, "PCM"), common},           {CPidRecordKey(5, "tcm"), transmission},
        {CPidRecordKey(5, "PCM", "OTHER"), nullptr}, {CPidRecordKey(5, "ECM"), nullptr},
        {CPidRecordKey(4, "PCM"), nullptr},          {CPidRecordKey(6, "PCM"), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindPidRecord(records, c.key), c.found) << c.key.GetModule() << " " << c.key.GetSetName();

    CPidRecord* setless = add(5, "PCM", "");
    EXPECT_EQ(FindPidRecord(records, CPidRecordKey(5, "PCM")), setless);
}

TEST(SynthPidRecordTest, SupportFollowsTheDependencies)
{
    CSynthPidRecord synth;
    EXPECT_TRUE(synth.IsSupported());
    EXPECT_FALSE(synth.AreDependenciesResolved());
    synth.SetSupported(false);
    EXPECT_TRUE(synth.IsSupported());

    CPidRecord speed, load;
    synth.AddVariable(Variable("A", &speed));
    synth.AddVariable(Variable("B", &load));
    synth.AddVariable(Variable("A", nullptr));
    ASSERT_EQ(synth.GetVariables().size(), 2u);
    EXPECT_TRUE(synth.AreDependenciesResolved());
    EXPECT_EQ(synth.CountBaseDependencies(), 2);

    speed.SetSupported(true);
    EXPECT_FALSE(synth.IsSupported());
    load.SetSupported(true);
    EXPECT_TRUE(synth.IsSupported());

    CSynthPidRecord outer;
    outer.AddVariable(Variable("X", &synth));
    outer.AddVariable(Variable("Y", &speed));
    EXPECT_TRUE(outer.AreDependenciesResolved());
    EXPECT_TRUE(outer.IsSupported());
    EXPECT_EQ(outer.CountBaseDependencies(), 3);

    outer.AddVariable(Variable("Z", nullptr));
    EXPECT_FALSE(outer.AreDependenciesResolved());
}

TEST(SynthPidRecordTest, DependencyLoopsNeitherResolveNorCountAsSupported)
{
    CSynthPidRecord first, second;
    first.AddVariable(Variable("S", &second));
    second.AddVariable(Variable("F", &first));
    EXPECT_FALSE(first.AreDependenciesResolved());
    EXPECT_FALSE(first.IsSupported());
    EXPECT_EQ(first.CountBaseDependencies(), 0);
}

/*
 * Checks CDiagDB against a masked SQLite test database built from a shared schema plus the rows
 * below. The checks cover opening, per-vehicle set loading, binding calculated parameters,
 * converters, VIN decoding and analog-input records. Each fixture opens its own database;
 * CPidRecordMgr draws on that CDiagDB for vehicle records and converters. Display units and the
 * E40 equivalence-ratio option are process-wide, so tests that change them restore them.
 */
#include "data/DiagDB.h"
#include "TestDatabase.h"
#include "data/AnalogInputVector.h"
#include "data/DisplayUnits.h"
#include "data/ParamValue.h"
#include "data/PidRecordMgr.h"
#include "data/SynthPidRecord.h"
#include "data/VehicleIdentifier.h"
#include "xml/XmlDom.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Parameters span the SAE, GM_GENERAL, COMMON and calibration set "12345", matching the first five
// characters of E40Vehicle's cal id. They also include external sets ACCESSORY and "  PADDED SET
// ", whose padding GetExternalSetNames trims. In param_to_conv, parameter 4 has two rows (a hex
// mask and the malformed mask 'zz'), parameter 5 has two state converters, and parameters 6 and 7
// share converter 105. The vins rows are patterns with '*' wildcards; two of them tie on wildcard
// count.
const std::string kFixtureRows =
    "INSERT INTO Version VALUES ('2026-11-30');"
    // Standard PIDs of the set every vehicle loads.
    "INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, Description, Size, QuantityType, ReadType, SetName)"
    " VALUES (1, 'PCM', 12, 'RPM', 'Engine speed', 2, 'UNM', 'PID', 'SAE'),"
    "        (2, 'PCM', 5, 'ECT', 'Coolant temperature', 1, 'UNM', 'PID', 'SAE'),"
    "        (3, 'PCM', 13, 'VSS', 'Vehicle speed', 1, 'UNM', 'PID', 'SAE'),"
    // Manufacturer parameters: a row without read type, an enumeration, two injector widths
    // sharing one converter, a lambda value, and a transmission parameter on the same address.
    "        (4, 'PCM', 4660, 'OILP', 'Oil pressure', 2, 'UNM', NULL, 'GM_GENERAL'),"
    "        (5, 'PCM', 4661, 'GEAR', 'Gear', 1, 'ENM', '', 'GM_GENERAL'),"
    "        (11, 'PCM', 12288, 'LAM', 'Lambda', 2, 'UNM', 'PID', 'GM_GENERAL'),"
    "        (12, 'TCM', 4660, 'TFT', 'Transmission fluid', 1, 'UNM', 'PID', 'GM_GENERAL'),"
    "        (8, 'PCM', 8192, 'CAL1', 'Calibration parameter', 1, 'UNM', 'PID', '12345'),"
    "        (9, 'PCM', 8193, 'COM1', 'Common parameter', 1, 'UNM', 'PID', 'COMMON'),"
    "        (10, 'WIDEBAND', 536871169, 'WB', 'Accessory wideband', 2, 'UNM', 'SENSOR', 'ACCESSORY'),"
    "        (13, 'EGT', 536871170, 'EGT', 'Exhaust gas', 2, 'UNM', 'SENSOR', '  PADDED SET ');"
    "INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Size, QuantityType, ReadType, SetName)"
    " VALUES (6, 'PCM', 2147557957, 'INJ1', 'Injec PW', 2, 'UNM', 'DMR', 'GM_GENERAL'),"
    "        (7, 'PCM', 2147557958, 'INJ2', 'Injector duty', 2, 'UNM', 'DMR', 'GM_GENERAL');"
    // Calculated parameters: one from a stored PID and another calculated one (named without
    // case), and one whose source does not exist.
    "INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, Size, QuantityType, ReadType, SetName)"
    " VALUES (20, 'PCM', 15728641, 'BOOST', 4, 'FLT', 'SYNTH', 'SAE'),"
    "        (21, 'PCM', 15728642, 'HP', 4, 'FLT', 'SYNTH', 'SAE'),"
    "        (22, 'PCM', 15728643, 'BAD', 4, 'FLT', 'SYNTH', 'SAE');"
    "INSERT INTO tblCalcPid VALUES (15728641, 'a+b'), (15728642, 'r*2'), (15728643, 'm');"
    "INSERT INTO tblCalcPidVar (PID, Variable, Source) VALUES (15728641, 'a', 'ECT'), (15728641, 'b', 'hp'),"
    "  (15728641, 'DEP', 'VSS'), (15728642, 'r', 'RPM'), (15728643, 'm', 'MISSING');"
    "INSERT INTO converters (id, Offset, Multiplier, Divisor, QuantityType, Unit, StateLow, StateHigh, Display)"
    " VALUES (100, 0, 0, 4, 'UNM', 'rpm', NULL, NULL, NULL), (101, -40, 0, 0, 'UNM', 'C', NULL, NULL, NULL),"
    "  (102, 0, 0, 0, 'UNM', 'kph', NULL, NULL, NULL), (103, 0, 0, 0, 'ENM', '', 1, 1, 'First'),"
    "  (104, 0, 0, 0, 'ENM', '', 2, 2, 'Second'), (105, 0, 10, 0, 'UNM', 'uSec', NULL, NULL, NULL),"
    "  (106, 0, 0, 32768, 'UNM', 'lambda', NULL, NULL, NULL), (107, 0, 0, 0, 'UNM', 'kPa', NULL, NULL, NULL);"
    "INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID)"
    " VALUES (1, 1, '0', 0, '', 100), (2, 2, '0', 0, '', 101), (3, 3, '0', 0, '', 102),"
    "  (4, 4, 'C0000000', 0, '', 107), (5, 4, 'zz', 0, '', 107), (6, 5, '0', 0, 'Gear', 103),"
    "  (7, 5, '0', 0, 'Gear', 104), (8, 6, '0', 0, '', 105), (9, 7, '0', 0, '', 105), (10, 11, '0', 0, '', 106);"
    "INSERT INTO vins VALUES ('1G*EK19T*Y', '2000', 'Chevrolet Truck', 'Two wildcards first'),"
    "  ('1GCEK19**Y', '2000', 'GMC', 'Two wildcards second'), ('2GAB*****Y', '2000', 'Pontiac', 'Tie first'),"
    "  ('2G*BC****Y', '2000', 'Pontiac', 'Tie second'), ('1GCEK19T*Y', '2000', 'GM', 'One wildcard'),"
    "  ('1G********', '1990', 'GM', 'Too short to be a pattern'), ('1GCEK19T', '2000', 'GM', 'short');";

// Each test gets a fresh database file and a CDiagDB opened on it through the masking VFS;
// m_manager reads records and converters through m_db.
class DiagDBTest : public testing::Test
{
protected:
    // Members initialise in declaration order (m_database, m_db, m_manager), so the file exists
    // before Open runs and m_db exists before m_manager takes it.
    DiagDBTest() : m_database(std::string(kTestSchema) + kFixtureRows), m_manager(m_db)
    {
        EXPECT_TRUE(m_db.Open(m_database.Path(), kMaskVfsName));
        // The E40 option is static on CDiagDB; clearing it here and in the destructor keeps one
        // test's setting from reaching the next.
        CDiagDB::SetE40EquivalenceRatio(false);
    }
    ~DiagDBTest() override { CDiagDB::SetE40EquivalenceRatio(false); }

    // A GM E40 vehicle with a calibration id whose first five characters name a set.
    static CVehicleIdentifier E40Vehicle()
    {
        CVehicleIdentifier vehicle;
        // Part number 4100 is one that the E40 option turns to equivalence ratio (see
        // TheE40OptionShowsLambdaAsEquivalenceRatio).
        vehicle.ParsePartNum("4100");
        vehicle.SetCalId("12345678");
        return vehicle;
    }

    MaskedTestDatabase m_database;
    CDiagDB m_db;
    CPidRecordMgr m_manager;
};

// Builds a raw sample from literal bytes; the length is cast to uint8_t, so a list must stay under
// 256 bytes.
CParamValue Sample(std::initializer_list<uint8_t> bytes)
{
    const std::vector<uint8_t> raw(bytes);
    CParamValue sample;
    sample.SetRaw(raw.data(), static_cast<uint8_t>(raw.size()));
    return sample;
}

} // namespace

TEST_F(DiagDBTest, OpensOnlyAProperlyMaskedDatabase)
{
    std::string version;
    // A successful open exposes the Version row through GetParamDbVersion.
    EXPECT_TRUE(m_db.GetParamDbVersion(version));
    EXPECT_EQ(version, "2026-11-30");

    ScopedTempDir temp;
    const std::string plain = temp.Path() + "/plain.db";
    WritePlainDatabase(plain, std::string(kTestSchema) + kFixtureRows);
    // Same schema and rows, but masked with different storage keys, so only the key differs from
    // the fixture's database.
    const MaskedTestDatabase otherKeys(std::string(kTestSchema) + kFixtureRows, OtherStorageKeys());
    struct Case
    {
        const char* what;
        std::string path;
        const char* error;
    };
    // A missing file fails with SQLite's CANTOPEN (14); an unmasked file and one masked under
    // other keys both read as NOTADB (26).
    const Case cases[] = {
        {"missing", temp.Path() + "/missing.dbe", "SQLITE_CANTOPEN[14]"},
        {"not masked", plain, "SQLITE_NOTADB[26]: file is not a database"},
        {"masked under other keys", otherKeys.Path(), "SQLITE_NOTADB[26]: file is not a database"},
    };
    for (const Case& c : cases) {
        // A fresh capture per case, so the last logged line belongs to that case's failed Open.
        CapturedLog log;
        CDiagDB db;
        EXPECT_FALSE(db.Open(c.path, kMaskVfsName)) << c.what;
        EXPECT_FALSE(db.IsOpen()) << c.what;
        const auto lines = log.Lines();
        ASSERT_FALSE(lines.empty()) << c.what;
        const std::string& last = lines.back();
        EXPECT_NE(last.find(" Error: "), std::string::npos) << last;
        EXPECT_NE(last.find("CDiagDB Exception: 'There was an error opening the database.' in CDiagDB::Open : "),
                  std::string::npos)
            << last;
        EXPECT_NE(last.find(c.error), std::string::npos) << last;
    }
}

// A default CDiagDB was never opened, so every query fails inside the wrapper.
TEST_F(DiagDBTest, QueriesOnAClosedDatabaseAreLoggedAndSurvived)
{
    CapturedLog log;
    CDiagDB closed;
    std::string version = "stale";
    EXPECT_FALSE(closed.GetParamDbVersion(version));
    // The output string is cleared on failure, not left at its old value.
    EXPECT_EQ(version, "");
    CPidRecordMap records;
    closed.GetPidRecordSet("SAE", records, false);
    EXPECT_TRUE(records.empty());
    const auto lines = log.Lines();
    // Each of the two failing calls logs exactly one line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("CDiagDB Exception: '' in CDiagDB::GetParamDbVersion : CPPSQLITE_ERROR[1000]: "
                            "Database not open"),
              std::string::npos)
        << lines[0];
}

TEST_F(DiagDBTest, AVehicleLoadsItsCommonCalibrationVehicleAndExternalSets)
{
    std::vector<std::string> external;
    m_db.GetExternalSetNames(external);
    // Sorted before comparing because the order of the set names is not part of the check.
    std::sort(external.begin(), external.end());
    EXPECT_EQ(external, (std::vector<std::string>{"ACCESSORY", "PADDED SET"})) << "trimmed, PCM and TCM left out";

    CPidRecordMap records;
    // Loads every set that applies to the E40 vehicle into one map.
    m_db.GetParamRecords(E40Vehicle(), records, false);
    struct Expected
    {
        uint32_t address;
        const char* module;
        const char* set;
        const char* readType;
    };
    // A NULL or empty ReadType in the database comes back as "PID"; the other read types pass
    // through unchanged.
    const Expected expected[] = {
        {12, "PCM", "SAE", "PID"},
        {5, "PCM", "SAE", "PID"},
        {4660, "PCM", "GM_GENERAL", "PID"}, // a NULL read type is a PID
        {4661, "PCM", "GM_GENERAL", "PID"}, // so is an empty one
        {4660, "TCM", "GM_GENERAL", "PID"},
        {8192, "PCM", "12345", "PID"},
        {8193, "PCM", "COMMON", "PID"},
        {536871169, "WIDEBAND", "ACCESSORY", "SENSOR"},
        {2147557957u, "PCM", "GM_GENERAL", "DMR"},
        {15728641, "PCM", "SAE", "SYNTH"},
        {15728642, "PCM", "SAE", "SYNTH"},
    };
    for (const Expected& e : expected) {
        // The three-part key also matches the set name, so each entry checks that the record came
        // from the expected set.
        const CPidRecord* record = CDiagDB::FindRecord(records, CPidRecordKey(e.address, e.module, e.set));
        ASSERT_NE(record, nullptr) << e.address << " " << e.module << " " << e.set;
        EXPECT_EQ(record->GetReadType(), e.readType) << e.address;
    }
    // BAD's only variable names MISSING, which no parameter has, so the whole record is left out.
    EXPECT_EQ(CDiagDB::FindRecord(records, CPidRecordKey(15728643, "PCM", "SAE")), nullptr)
        << "a calculated parameter whose source is missing is dropped";
    EXPECT_EQ(records.size(), 14u);

    CPidRecordMap numeric;
    // With true the load keeps only numeric records: GEAR (quantity type ENM) is absent and OILP
    // (UNM) is present.
    m_db.GetPidRecordSet("GM_GENERAL", numeric, true);
    EXPECT_EQ(CDiagDB::FindRecord(numeric, CPidRecordKey(4661, "PCM")), nullptr) << "an enumeration is no number";
    EXPECT_NE(CDiagDB::FindRecord(numeric, CPidRecordKey(4660, "PCM")), nullptr);
}

TEST_F(DiagDBTest, CalculatedParametersBindTheirSources)
{
    CPidRecordMap records;
    // Stored records are loaded first so the calculated ones can bind their sources in the same
    // map.
    m_db.GetPidRecordSet("SAE", records, false);
    m_db.GetSynthRecordSet("SAE", records);
    auto* boost = dynamic_cast<CSynthPidRecord*>(CDiagDB::FindRecord(records, CPidRecordKey(15728641, "PCM")));
    auto* hp = dynamic_cast<CSynthPidRecord*>(CDiagDB::FindRecord(records, CPidRecordKey(15728642, "PCM")));
    ASSERT_NE(boost, nullptr);
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(boost->GetExpression(), "a+b");
    // Only a and b appear in "a+b", so the DEP row adds no variable.
    ASSERT_EQ(boost->GetVariables().size(), 2u) << "the DEP row names no variable";
    EXPECT_EQ(boost->GetVariables()[0].GetDependency(), CDiagDB::FindRecord(records, CPidRecordKey(5, "PCM")));
    EXPECT_EQ(boost->GetVariables()[1].GetDependency(), hp) << "a calculated source, found without case";
    // Two base dependencies: ECT directly, and RPM through HP (r*2 with r = RPM).
    EXPECT_EQ(boost->CountBaseDependencies(), 2);

    // Loading the same set again keeps the records that addresses may be bound to.
    CPidRecord* rpm = CDiagDB::FindRecord(records, CPidRecordKey(12, "PCM"));
    m_db.GetPidRecordSet("SAE", records, false);
    m_db.GetSynthRecordSet("SAE", records);
    // The reload must hand back the same objects, or pointers bound to them would dangle.
    EXPECT_EQ(CDiagDB::FindRecord(records, CPidRecordKey(12, "PCM")), rpm);
    EXPECT_EQ(CDiagDB::FindRecord(records, CPidRecordKey(15728641, "PCM")), boost);
    EXPECT_TRUE(boost->AreDependenciesResolved());
}

// Two calculated parameters of one address whose modules differ only in case share a key: the
// later one in the query's order is the record of that key, and whatever depends on the name
// points to that one record, also after the set is loaded again.
TEST_F(DiagDBTest, CalculatedParametersOfOneKeyMakeOneRecord)
{
    const MaskedTestDatabase cased(std::string(kTestSchema) + kFixtureRows +
                                   "INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, Size, QuantityType,"
                                   " ReadType, SetName)"
                                   " VALUES (40, 'PCM', 15728659, 'BASE', 4, 'FLT', 'SYNTH', 'CASED'),"
                                   "        (41, 'PCM', 15728660, 'TWIN', 4, 'FLT', 'SYNTH', 'CASED'),"
                                   "        (42, 'pcm', 15728660, 'twin', 4, 'FLT', 'SYNTH', 'CASED'),"
                                   "        (43, 'PCM', 15728661, 'USER', 4, 'FLT', 'SYNTH', 'CASED');"
                                   "INSERT INTO tblCalcPid VALUES (15728659, 'r'), (15728660, 'b'), (15728661, 't');"
                                   "INSERT INTO tblCalcPidVar (PID, Variable, Source) VALUES (15728659, 'r', 'RPM'),"
                                   "  (15728660, 'b', 'BASE'), (15728661, 't', 'TWIN');");
    CDiagDB db;
    ASSERT_TRUE(db.Open(cased.Path(), kMaskVfsName));
    CPidRecordMap records;
    db.GetPidRecordSet("SAE", records, false);
    // The second pass runs GetSynthRecordSet over a map that already holds the CASED records,
    // covering the reload path.
    for (int load = 0; load < 2; ++load) {
        db.GetSynthRecordSet("CASED", records);
        // Counting by address alone shows whether TWIN and twin landed as two entries or one.
        const auto twins = std::count_if(records.begin(), records.end(),
                                         [](const auto& entry) { return entry.first.GetAddress() == 15728660; });
        EXPECT_EQ(twins, 1) << load;
        auto* twin = dynamic_cast<CSynthPidRecord*>(CDiagDB::FindRecord(records, CPidRecordKey(15728660, "PCM")));
        auto* user = dynamic_cast<CSynthPidRecord*>(CDiagDB::FindRecord(records, CPidRecordKey(15728661, "PCM")));
        ASSERT_NE(twin, nullptr) << load;
        ASSERT_NE(user, nullptr) << load;
        // Row 42 (module "pcm", acronym "twin") is the one kept.
        EXPECT_EQ(twin->GetModuleName(), "pcm") << load;
        EXPECT_EQ(twin->GetAcronym(), "twin") << load;
        EXPECT_EQ(twin->GetVariables().size(), 1u) << load;
        ASSERT_EQ(user->GetVariables().size(), 1u) << load;
        EXPECT_EQ(user->GetVariables()[0].GetDependency(), twin) << load;
        EXPECT_TRUE(user->AreDependenciesResolved()) << load;
        // USER depends on twin, which depends on BASE, which reads RPM: one base dependency.
        EXPECT_EQ(user->CountBaseDependencies(), 1) << load;
    }
}

TEST_F(DiagDBTest, ConvertersLoadOncePerIdAndConvertThroughTheManager)
{
    // SetVehicle loads the E40 vehicle's sets into the manager's own map.
    m_manager.SetVehicle(E40Vehicle());
    CPidRecordMap* records = m_manager.GetPidRecordMap();
    ASSERT_NE(records, nullptr);

    struct Case
    {
        int displayUnits;
        uint32_t address;
        std::vector<uint8_t> raw;
        double value;
        const char* units;
    };
    // Metric cases trace through the converters. RPM: 0x1AF8 = 6904, divided by 4, gives 1726, so
    // a zero multiplier does not scale. ECT: 0x7B = 123 plus the −40 offset gives 83. VSS: 0x64
    // gives 100. With display units 1, 83 becomes 83 × 1.8 + 32 = 181.4 and 100 becomes 62.137.
    // The unit strings checked are the same in both modes.
    const Case cases[] = {
        {0, 12, {0x1A, 0xF8}, 1726.0, "rpm"}, {0, 5, {0x7B}, 83.0, "C"},      {0, 13, {0x64}, 100.0, "kph"},
        {1, 5, {0x7B}, 181.4, "C"},           {1, 13, {0x64}, 62.137, "kph"},
    };
    // Display units are global; they are saved and restored so later tests see the old setting.
    const int savedUnits = GetDisplayUnits();
    for (const Case& c : cases) {
        SetDisplayUnits(c.displayUnits);
        CPidRecord* record = m_manager.FindRecord(CPidRecordKey(c.address, "PCM"));
        ASSERT_NE(record, nullptr) << c.address;
        CParamValue sample;
        sample.SetRaw(c.raw.data(), static_cast<uint8_t>(c.raw.size()));
        record->ConvertValue(sample);
        EXPECT_NEAR(sample.AsDouble(), c.value, 1e-3) << c.address;
        EXPECT_EQ(record->GetUnits(), c.units) << c.address;
    }
    SetDisplayUnits(savedUnits);

    CPidRecord* gear = m_manager.FindRecord(CPidRecordKey(4661, "PCM"));
    ASSERT_NE(gear, nullptr);
    // Raw 2 falls in converter 104's state window 2..2, whose display text is "Second".
    CParamValue second = Sample({2});
    gear->ConvertValue(second);
    EXPECT_EQ(second.ToString(), "Second");

    CPidRecord* oil = m_manager.FindRecord(CPidRecordKey(4660, "PCM"));
    // OILP has two param_to_conv rows, so two links.
    oil->LoadConverters();
    ASSERT_EQ(oil->GetConverterLinks().size(), 2u);
    // Mask 'C0000000' is read as hex; casting to uint32_t shows the top bit survives the signed
    // field.
    EXPECT_EQ(static_cast<uint32_t>(oil->GetConverterLinks()[0].GetMask()), 0xC0000000u) << "bit 31 kept";
    EXPECT_EQ(oil->GetConverterLinks()[1].GetMask(), -1) << "a malformed mask keeps every bit";
}

// INJ1 and INJ2 both use converter 105 with unit "uSec".
TEST_F(DiagDBTest, RecordFixUpsNeverChangeASharedConverter)
{
    m_manager.SetVehicle(E40Vehicle());
    ASSERT_NE(m_manager.GetPidRecordMap(), nullptr);
    CPidRecord* injector = m_manager.FindRecord(CPidRecordKey(2147557957u, "PCM"));
    CPidRecord* duty = m_manager.FindRecord(CPidRecordKey(2147557958u, "PCM"));
    ASSERT_NE(injector, nullptr);
    ASSERT_NE(duty, nullptr);
    // The record's own unit and default unit change to "uS", while INJ2 and the converter keep
    // "uSec".
    EXPECT_EQ(injector->GetUnits(), "uS") << "injector pulse widths show microseconds";
    EXPECT_EQ(injector->GetDefaultUnits(), "uS");
    EXPECT_EQ(duty->GetUnits(), "uSec") << "the other user of the converter keeps its unit";
    EXPECT_EQ(m_manager.GetConverterByID(105)->GetUnit(), "uSec");
}

TEST_F(DiagDBTest, TheE40OptionShowsLambdaAsEquivalenceRatio)
{
    struct Case
    {
        bool option;
        const char* partNumber;
        const char* unit;
    };
    // Without the option, 4100 shows lambda; with it, 4100 and 4102 show "EQ ratio" and 4101 keeps
    // "lambda".
    const Case cases[] = {
        {false, "4100", "lambda"}, {true, "4100", "EQ ratio"}, {true, "4101", "lambda"}, {true, "4102", "EQ ratio"}};
    for (const Case& c : cases) {
        CDiagDB::SetE40EquivalenceRatio(c.option);
        CVehicleIdentifier vehicle;
        vehicle.ParsePartNum(c.partNumber);
        // A new manager per case, so the records are loaded with that case's option.
        CPidRecordMgr manager(m_db);
        manager.SetVehicle(vehicle);
        ASSERT_NE(manager.GetPidRecordMap(), nullptr);
        CPidRecord* lambda = manager.FindRecord(CPidRecordKey(12288, "PCM"));
        ASSERT_NE(lambda, nullptr);
        EXPECT_EQ(lambda->GetUnits(), c.unit) << c.option << " " << c.partNumber;
    }
}

TEST_F(DiagDBTest, VinPatternsWithFewestWildcardsWin)
{
    struct Case
    {
        const char* vin;
        bool found;
        const char* model;
    };
    // The patterns are checked against the VIN's first ten characters. Lowercase input still
    // matches. For 1GDEK19T0Y, only '1G*EK19T*Y' (2 wildcards) and '1G********' (8) fit, and the
    // fewer wildcards win. For 2GABC1234Y, both Pontiac rows fit with 5 wildcards each, and the
    // earlier row wins. A nine-character VIN matches nothing, not even the eight-character row
    // that is its prefix.
    const Case cases[] = {
        {"1GCEK19T0YE123456", true, "One wildcard"},
        {"1gcek19t0ye123456", true, "One wildcard"},
        {"1GDEK19T0YE123456", true, "Two wildcards first"},
        {"2GABC1234YE000000", true, "Tie first"},
        {"3GCEK19T0YE123456", false, ""},
        {"1GCEK19T0", false, ""},
    };
    for (const Case& c : cases) {
        std::string year, make, model;
        EXPECT_EQ(m_db.DecodeVin(c.vin, year, make, model), c.found) << c.vin;
        EXPECT_EQ(model, c.model) << c.vin;
    }

    // The same lookup through CVehicleIdentifier: the make column "Chevrolet Truck" comes back as
    // "Chevrolet" and the year text "2000" as 2000.0.
    CVehicleIdentifier vehicle;
    vehicle.GetVin().SetText("1GDEK19T0YE123456");
    EXPECT_TRUE(vehicle.DecodeVin(0, m_db));
    EXPECT_EQ(vehicle.GetMake(), "Chevrolet");
    EXPECT_DOUBLE_EQ(vehicle.GetModelYear(), 2000.0);
}

TEST_F(DiagDBTest, AnalogInputsBecomeLinearRecords)
{
    CAnalogInputVector inputs;
    CAnalogInput input;
    input.id = 0;
    input.address = CAnalogInput::AddressOf(0);
    input.name = "Wideband";
    input.units = "V";
    input.low = 0.0f;
    input.high = 5.0f;
    inputs.push_back(input);

    m_manager.SetVehicle(E40Vehicle());
    // Adding the same inputs twice must replace the first records, not add copies.
    m_manager.AddAnalogInputRecords(inputs);
    m_manager.AddAnalogInputRecords(inputs); // again: replaced, not doubled
    EXPECT_TRUE(m_manager.VerifyAnalogInputs(inputs));
    // The analog converter's id is the input's address.
    const CPidConverter* converter = m_manager.GetConverterByID(static_cast<int32_t>(input.address));
    ASSERT_NE(converter, nullptr);
    // Multiplier 5000 is (high − low) × 1000 and divisor 1023000 is 1023 × 1000, so raw 0x3FF =
    // 1023 converts to 1023 × 5000 / 1023000 = 5.0 V.
    EXPECT_FLOAT_EQ(converter->GetMultiplier(), 5000.0f);
    EXPECT_FLOAT_EQ(converter->GetDivisor(), 1023000.0f);

    // Analog records are keyed under the module "Analog".
    CPidRecord* record = m_manager.FindRecord(CPidRecordKey(input.address, "Analog"));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->IsSupported());
    CParamValue full = Sample({0x03, 0xFF});
    record->ConvertValue(full);
    EXPECT_NEAR(full.AsDouble(), 5.0, 1e-5);

    CAnalogInputVector unknown = inputs;
    // An address with no record, so verification fails and logs one line.
    unknown[0].address = CAnalogInput::AddressOf(7);
    CapturedLog log;
    EXPECT_FALSE(m_manager.VerifyAnalogInputs(unknown));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Analog input missing."), std::string::npos);
}

// Whatever ends a file or the tuner gives, the converter scales by a span it can hold.
TEST_F(DiagDBTest, AnalogRangesFromFilesAlwaysScale)
{
    struct Case
    {
        const char* high;
        const char* low;
        float multiplier;
    };
    // Where high − low is finite, the multiplier is that span × 1000: 5 over 0 gives 5000, ±1e15
    // gives 2e18. A NaN high over −1 gives 1000, infinite ends give 0, and 1e30 over 1 gives
    // −1000.
    const Case cases[] = {
        {"5", "0", 5000.0f},   {"1e15", "-1e15", 2e18f}, {"nan", "-1", 1000.0f},
        {"inf", "-inf", 0.0f}, {"1e30", "1", -1000.0f},
    };
    for (const Case& c : cases) {
        // The range comes in as XML attribute text, so "nan" and "inf" pass through the same
        // parsing as files.
        const CXmlDom dom(std::string("<analog_inputs><input id='0' name='Sensor' units='V' high='") + c.high +
                          "' low='" + c.low + "'/></analog_inputs>");
        CAnalogInputVector inputs;
        ASSERT_TRUE(inputs.ReadFromXml(dom.RootElement())) << c.high;
        CPidRecordMap records;
        CPidConverterMap converters;
        // A fresh record map and converter map per case, so exactly one converter is expected.
        m_db.GetAnalogInputRecords(inputs, records, converters);
        ASSERT_EQ(converters.size(), 1u) << c.high;
        EXPECT_FLOAT_EQ(converters.begin()->second->GetMultiplier(), c.multiplier) << c.high << " " << c.low;
    }
}

TEST_F(DiagDBTest, AnEcmKeyFindsThePcmRecord)
{
    CPidRecordMap records;
    m_db.GetPidRecordSet("SAE", records, false);
    // An "ecm" key finds the record stored under "PCM", regardless of case.
    EXPECT_EQ(CDiagDB::FindRecord(records, CPidRecordKey(12, "ecm")),
              CDiagDB::FindRecord(records, CPidRecordKey(12, "PCM")));
    // The same holds when the key also names the set.
    EXPECT_NE(CDiagDB::FindRecord(records, CPidRecordKey(12, "ECM", "SAE")), nullptr);
    // Other modules get no such mapping: TCM finds nothing at address 12.
    EXPECT_EQ(CDiagDB::FindRecord(records, CPidRecordKey(12, "TCM")), nullptr);
}

// The parameter database as the build ships it: diags.dbe, masked under the shipped keys, next to
// the program. This test program installs the shipped keys, so it checks nothing else.
#include "LogDocumentReaders.h"
#include "TestSupport.h"
#include "data/DiagDB.h"
#include "data/DisplayUnits.h"
#include "data/LogData.h"
#include "data/ParamDescriptor.h"
#include "data/ParamValue.h"
#include "data/PidRecordMgr.h"
#include "data/SynthPidRecord.h"
#include "util/MaskVfs.h"
#include "util/SecureFile.h"
#include "util/StorageKeys.h"
#include "xml/XmlDom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class ShippedDatabaseTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CStorageKeys keys;
        std::string error;
        ASSERT_TRUE(LoadStorageKeys(std::string(VELMORA_PROGRAM_DIR) + "/velmora.keys", keys, error)) << error;
        ASSERT_TRUE(SetStorageKeys(keys));
        ASSERT_TRUE(RegisterMaskVfs());
    }

    ShippedDatabaseTest() : m_manager(m_db)
    {
        EXPECT_TRUE(m_db.Open(std::string(VELMORA_PROGRAM_DIR) + "/diags.dbe", kMaskVfsName));
    }

    CDiagDB m_db;
    CPidRecordMgr m_manager;
};

// Converts raw bytes through the record of a standard PID in manufacturer units.
std::string Converted(CPidRecord& record, std::initializer_list<uint8_t> bytes, double& value)
{
    const std::vector<uint8_t> raw(bytes);
    CParamValue sample;
    sample.SetRaw(raw.data(), static_cast<uint8_t>(raw.size()));
    const std::string text = record.ConvertValue(sample);
    value = sample.AsDouble();
    return text.empty() ? sample.ToString() : text;
}

} // namespace

TEST_F(ShippedDatabaseTest, AnswersEveryQuery)
{
    std::string version;
    EXPECT_TRUE(m_db.GetParamDbVersion(version));
    EXPECT_EQ(version.size(), 10u) << version;

    std::vector<std::string> external;
    m_db.GetExternalSetNames(external);
    EXPECT_FALSE(external.empty());

    std::string year, make, model;
    EXPECT_TRUE(m_db.DecodeVin("1GCEK19T0YE123456", year, make, model));
    EXPECT_EQ(year, "2000");

    // Every controller family the program knows loads records and resolves its calculated ones.
    for (const char* part :
         {"4100", "4101", "4103", "4105", "4200", "4202", "4203", "4204", "4205", "4300", "4303", "4305", "4306"}) {
        CVehicleIdentifier vehicle;
        ASSERT_TRUE(vehicle.ParsePartNum(part));
        vehicle.SetModelYear(2008);
        CPidRecordMgr manager(m_db);
        manager.SetVehicle(vehicle);
        CPidRecordMap* records = manager.GetPidRecordMap();
        ASSERT_NE(records, nullptr) << part;
        int manufacturerRecords = 0;
        for (auto& entry : *records) {
            if (entry.second->GetSetName() != "SAE")
                ++manufacturerRecords;
            if (auto* synth = dynamic_cast<CSynthPidRecord*>(entry.second.get())) {
                EXPECT_TRUE(synth->AreDependenciesResolved()) << part << " " << synth->GetAcronym();
            }
            EXPECT_NE(entry.second->GetUnits(), "N/A") << part << " " << entry.second->GetAcronym();
        }
        EXPECT_GT(manufacturerRecords, 0) << part;
    }
}

TEST_F(ShippedDatabaseTest, StandardPidsGiveTheirStandardValues)
{
    CVehicleIdentifier vehicle;
    vehicle.ParsePartNum("4100");
    m_manager.SetVehicle(vehicle);
    ASSERT_NE(m_manager.GetPidRecordMap(), nullptr);

    struct Case
    {
        int displayUnits;
        uint32_t pid;
        std::vector<uint8_t> raw;
        double value;
        const char* units;
    };
    const Case cases[] = {
        {0, 0x0C, {0x1A, 0xF8}, 1726.0, "rpm"}, {0, 0x05, {0x7B}, 83.0, "C"},        {1, 0x05, {0x7B}, 181.4, "F"},
        {0, 0x0D, {0x64}, 100.0, "kph"},        {1, 0x0D, {0x64}, 62.137, "mph"},    {0, 0x11, {0x80}, 50.196, "%"},
        {0, 0x0E, {0x90}, 8.0, "deg"},          {0, 0x10, {0x01, 0x90}, 4.0, "g/s"}, {2, 0x0B, {0x65}, 101.0, "kPa"},
    };
    const int savedUnits = GetDisplayUnits();
    for (const Case& c : cases) {
        SetDisplayUnits(c.displayUnits);
        CPidRecord* record = m_manager.FindRecord(CPidRecordKey(c.pid, "PCM", "SAE"));
        ASSERT_NE(record, nullptr) << c.pid;
        CParamValue sample;
        sample.SetRaw(c.raw.data(), static_cast<uint8_t>(c.raw.size()));
        record->ConvertValue(sample);
        EXPECT_NEAR(sample.AsDouble(), c.value, 1e-3) << c.pid;
        EXPECT_EQ(record->GetDisplayUnits(), c.units) << c.pid;
    }
    SetDisplayUnits(0);
    double value = 0;
    CPidRecord* fuelSystem = m_manager.FindRecord(CPidRecordKey(0x03, "PCM", "SAE"));
    ASSERT_NE(fuelSystem, nullptr);
    EXPECT_NE(Converted(*fuelSystem, {0x02, 0x00}, value).find("Closed loop"), std::string::npos);
    SetDisplayUnits(savedUnits);
}

TEST_F(ShippedDatabaseTest, TheSampleDriveOpensWithEveryChannelNamed)
{
    ASSERT_TRUE(g_DiagDB.Open(std::string(VELMORA_PROGRAM_DIR) + "/diags.dbe", kMaskVfsName));
    CSecureFile file;
    ASSERT_TRUE(file.LoadData(std::string(VELMORA_PROGRAM_DIR) + "/samples/Sample_Drive.log"));
    CXmlDom document;
    ASSERT_TRUE(document.SetXml(std::string(file.GetData(), static_cast<size_t>(file.GetSize()))));
    ASSERT_NE(document.XPathNode("//log_document/log_layout"), nullptr);

    CLogData log;
    ASSERT_TRUE(log.ReadFromXml(document.XPathNode("//log_data")->ToElement(), nullptr));
    EXPECT_EQ(log.GetChannelCount(), 10);
    EXPECT_TRUE(log.GetVehicleIdentifier().IsValid());
    const int savedUnits = GetDisplayUnits();
    SetDisplayUnits(0);
    for (int32_t i = 0; i < log.GetChannelCount(); ++i) {
        CParamDescriptor* channel = log.GetChannel(i);
        ASSERT_NE(channel->GetPidRecord(), nullptr) << i;
        EXPECT_EQ(channel->GetCount(), 3001) << i;
    }
    // Engine speed and road speed agree: at cruise (120 s) the car runs in fifth gear.
    log.SeekToTime(120000);
    const auto valueNow = [&log](int32_t channel) {
        CParamValue sample = log.GetChannel(channel)->GetCurrentSample();
        log.GetChannel(channel)->GetPidRecord()->ConvertValue(sample);
        return sample.AsDouble();
    };
    const double rpm = valueNow(0);
    const double speed = valueNow(1);
    const double coolant = valueNow(6);
    EXPECT_NEAR(speed, 101.7, 1.5);
    EXPECT_NEAR(rpm / speed, 29.0, 1.0);
    EXPECT_GT(coolant, 60.0);
    EXPECT_LE(coolant, 92.0);
    SetDisplayUnits(savedUnits);
    g_DiagDB.Close();
}

// The logs the build ships and the fuzz target's seeds read the same through the stream as
// through the parsed document.
TEST_F(ShippedDatabaseTest, TheStreamReadsTheShippedLogsAsTheParsedDocumentIs)
{
    ASSERT_TRUE(g_DiagDB.Open(std::string(VELMORA_PROGRAM_DIR) + "/diags.dbe", kMaskVfsName));
    std::vector<std::string> documents;
    CSecureFile file;
    ASSERT_TRUE(file.LoadData(std::string(VELMORA_PROGRAM_DIR) + "/samples/Sample_Drive.log"));
    documents.emplace_back(file.GetData(), static_cast<size_t>(file.GetSize()));
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_LOG_CORPUS_DIR)) {
        std::ifstream seed(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << seed.rdbuf();
        documents.push_back(text.str());
    }
    ASSERT_GE(documents.size(), 5u);
    for (const std::string& document : documents) {
        const std::string reference = ReadWithDom(document);
        EXPECT_EQ(ReadWithStream(document), reference) << document.substr(0, 200);
        EXPECT_EQ(ReadWithStream(document, 4096), reference) << document.substr(0, 200);
    }
    EXPECT_NE(ReadWithDom(documents.front()).find("read 1"), std::string::npos);
}

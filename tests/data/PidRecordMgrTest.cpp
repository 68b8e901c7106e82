#include "data/PidRecordMgr.h"
#include "TestDatabase.h"
#include "data/AnalogInputVector.h"
#include "data/DiagDB.h"
#include "data/ProgramDatabase.h"
#include "util/AppFolders.h"
#include "util/SecureFile.h"
#include "util/TextHelpers.h"
#include "xml/XmlDom.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kRows =
    "INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, Size, QuantityType, ReadType, SetName, Priority)"
    " VALUES (1, 'PCM', 12, 'RPM', 2, 'UNM', 'PID', 'SAE', 2),"
    "        (2, 'PCM', 5, 'ECT', 1, 'UNM', 'PID', 'SAE', 2),"
    "        (3, 'PCM', 2147557957, 'INJ', 2, 'UNM', 'DMR', 'GM_GENERAL', 2),"
    "        (4, 'TCM', 4660, 'TFT', 1, 'UNM', 'PID', 'GM_GENERAL', 2),"
    "        (5, 'PCM', 15728641, 'TWICE', 4, 'FLT', 'SYNTH', 'SAE', 2);"
    "INSERT INTO tblCalcPid VALUES (15728641, 'r*2');"
    "INSERT INTO tblCalcPidVar (PID, Variable, Source) VALUES (15728641, 'r', 'RPM');";

// The program's data folder points into a fresh documents folder for each test.
class PidRecordMgrTest : public testing::Test
{
protected:
    PidRecordMgrTest()
        : m_database(std::string(kTestSchema) + kRows)
        , m_documents("XDG_DOCUMENTS_DIR", m_database.Folder() + "/Documents")
        , m_savedFolders(g_AppFolders)
        , m_manager(m_db)
    {
        g_AppFolders = CAppFolders("Quorvex", "Velmora", false);
        EXPECT_TRUE(m_db.Open(m_database.Path(), kMaskVfsName));
        CVehicleIdentifier vehicle;
        vehicle.ParsePartNum("4100");
        m_manager.SetVehicle(vehicle);
        EXPECT_NE(m_manager.GetPidRecordMap(), nullptr);
    }
    ~PidRecordMgrTest() override { g_AppFolders = m_savedFolders; }

    CPidRecord* Record(uint32_t address, const char* module = "PCM")
    {
        return m_manager.FindRecord(CPidRecordKey(address, module));
    }

    void WriteSupportFile(const std::string& key, const std::string& xml)
    {
        CSecureFile file;
        ASSERT_TRUE(file.SaveData(xml.data(), static_cast<int32_t>(xml.size()), CPidRecordMgr::SupportFilePath(key)));
    }

    MaskedTestDatabase m_database;
    ScopedEnv m_documents;
    CAppFolders m_savedFolders;
    CDiagDB m_db;
    CPidRecordMgr m_manager;
};

} // namespace

TEST_F(PidRecordMgrTest, SupportStatesSurviveASaveAndLoad)
{
    Record(12)->SetSupported(true);
    Record(5)->SetSupported(false);
    Record(2147557957u)->SetSupported(true);
    ASSERT_TRUE(m_manager.SavePidSupportedInfo("1G1YY22G965100000"));

    CSecureFile file;
    ASSERT_TRUE(file.LoadData(CPidRecordMgr::SupportFilePath("1G1YY22G965100000")));
    const CXmlDom saved(std::string(file.GetData(), static_cast<size_t>(file.GetSize())));
    EXPECT_EQ(saved.XPathString("//vehicle/@version"), "1.0");
    EXPECT_EQ(saved.XPathString("//vehicle/vehicle_ident/@part"), "4100");
    EXPECT_EQ(saved.XPathString("//parameters/@module"), "PCM") << "only the PCM gets its parameters";
    EXPECT_EQ(saved.XPathString("//parameters/@count"), "5") << "the count covers every module";
    EXPECT_EQ(saved.XPathString("//param[@dmr_address='-2147409339']/@supported"), "1") << "bit 31 written signed";
    EXPECT_EQ(saved.XPathNode("//param[@cpid_address='15728641']"), nullptr) << "calculated records are left out";

    m_manager.ClearAllSupported();
    EXPECT_TRUE(m_manager.LoadPidSupportedInfo("1G1YY22G965100000"));
    EXPECT_TRUE(Record(12)->IsSupported());
    EXPECT_TRUE(Record(5)->IsSupportKnown());
    EXPECT_FALSE(Record(5)->IsSupported());
    EXPECT_TRUE(Record(2147557957u)->IsSupported());
    EXPECT_TRUE(m_manager.AllPidsTested(true));
    EXPECT_FALSE(m_manager.AllPidsTested(false)) << "the TCM parameter was never tested";
}

TEST_F(PidRecordMgrTest, SupportFilesAreReadAsTheyWereWritten)
{
    struct Case
    {
        const char* what;
        std::string xml;
        bool result;
        int rpmState; // 0 untested, 1 supported, 2 not supported
    };
    const Case cases[] = {
        {"other version",
         "<vehicle version='1.1'><parameters module='PCM'><param pid_address='12' supported='0'/>"
         "</parameters></vehicle>",
         false, 1},
        {"no module means PCM",
         "<vehicle version='1.0'><parameters><param pid_address='12' supported='1'/>"
         "<param pid_address='5' supported='1'/></parameters></vehicle>",
         true, 1},
        {"only 1 is supported",
         "<vehicle version='1.0'><parameters module='PCM'><param pid_address='12' "
         "supported='2'/><param pid_address='5' supported='1'/></parameters></vehicle>",
         true, 2},
        {"no parameters", "<vehicle version='1.0'/>", false, 0},
        {"not XML", "this is not xml", false, 1},
        {"nested deeper than the parser may go", "<vehicle version='1.0'><parameters>" + Repeated("<param>", 100000),
         false, 1},
        {"untested left",
         "<vehicle version='1.0'><parameters><param pid_address='12' supported='1'/></parameters>"
         "</vehicle>",
         false, 1},
    };
    // The tuner's analog inputs are supported by the tuner: no support file names them or
    // changes them.
    CAnalogInputVector inputs;
    CAnalogInput wideband;
    wideband.id = 1;
    wideband.address = CAnalogInput::AddressOf(wideband.id);
    wideband.name = "Wideband AFR";
    wideband.units = "AFR";
    wideband.high = 20.0f;
    wideband.low = 10.0f;
    inputs.push_back(wideband);
    m_manager.AddAnalogInputRecords(inputs);
    for (const Case& c : cases) {
        m_manager.ClearAllSupported();
        Record(12)->SetSupported(true);
        Record(wideband.address, "Analog")->SetSupported(true);
        WriteSupportFile("KEY", c.xml);
        EXPECT_EQ(m_manager.LoadPidSupportedInfo("KEY"), c.result) << c.what;
        const CPidRecord* rpm = Record(12);
        const int state = !rpm->IsSupportKnown() ? 0 : (rpm->IsSupported() ? 1 : 2);
        EXPECT_EQ(state, c.rpmState) << c.what;
        EXPECT_TRUE(Record(wideband.address, "Analog")->IsSupported()) << c.what;
    }
    EXPECT_FALSE(m_manager.LoadPidSupportedInfo("NO_SUCH_VEHICLE"));
}

TEST_F(PidRecordMgrTest, VehicleKeysNeverLeaveTheVehiclesFolder)
{
    const std::string folder = g_AppFolders.GetDataPath("", "vehicles");
    struct Case
    {
        const char* key;
        const char* file;
    };
    const Case cases[] = {{"1G1YY22G965100000", "1G1YY22G965100000.veh"},
                          {"../../etc/passwd", "etcpasswd.veh"},
                          {"12612384 A/B", "12612384AB.veh"},
                          {"", "NO_CALID.veh"},
                          {"..", "NO_CALID.veh"}};
    for (const Case& c : cases)
        EXPECT_EQ(CPidRecordMgr::SupportFilePath(c.key), folder + c.file) << c.key;

    ASSERT_TRUE(m_manager.SavePidSupportedInfo("KEY"));
    EXPECT_TRUE(std::filesystem::exists(folder + "KEY.veh"));
    m_manager.DeletePidSupportedInfo("KEY");
    EXPECT_FALSE(std::filesystem::exists(folder + "KEY.veh"));
    CapturedLog log;
    m_manager.DeletePidSupportedInfo("KEY");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("KEY.veh could not be deleted."), std::string::npos);
}

TEST_F(PidRecordMgrTest, SupportByAddressAndTestedCounts)
{
    EXPECT_FALSE(m_manager.AllPidsTested(true));
    EXPECT_EQ(m_manager.SetSupportedByAddress(12, true), 1);
    EXPECT_EQ(m_manager.SetSupportedByAddress(5, false), 1);
    EXPECT_EQ(m_manager.SetSupportedByAddress(999, true), 0);
    EXPECT_TRUE(m_manager.AllPidsTested(true)) << "DMR and calculated records need no test";
    EXPECT_TRUE(m_manager.AnyPidSupported());
    EXPECT_TRUE(Record(15728641)->IsSupported()) << "a calculated parameter follows its source";

    m_manager.ClearAllSupported();
    EXPECT_FALSE(m_manager.AnyPidSupported());
}

TEST_F(PidRecordMgrTest, AnInvalidVehicleHasNoRecords)
{
    CapturedLog log;
    CPidRecordMgr manager(m_db);
    EXPECT_EQ(manager.GetPidRecordMap(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Attempted to load PID record for INVALID vehicle "), std::string::npos);

    CDiagDB closed;
    CPidRecordMgr withoutDatabase(closed);
    CVehicleIdentifier vehicle;
    vehicle.ParsePartNum("4100");
    withoutDatabase.SetVehicle(vehicle);
    ASSERT_NE(withoutDatabase.GetPidRecordMap(), nullptr);
    EXPECT_TRUE(withoutDatabase.GetPidRecordMap()->empty());
    EXPECT_FALSE(withoutDatabase.IsLoaded());
}

TEST(ProgramDatabase, StartUpOpensTheDatabaseWithTheKeyFileBesideIt)
{
    const MaskedTestDatabase database(std::string(kTestSchema) + kRows);
    const std::string folder = database.Folder() + "/";
    {
        CapturedLog log;
        CDiagDB db;
        EXPECT_FALSE(OpenParameterDatabase(db, folder));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(" Error: "), std::string::npos);
        EXPECT_NE(log.Lines()[0].find("velmora.keys"), std::string::npos) << log.Lines()[0];
    }

    const CStorageKeys& keys = TestStorageKeys();
    std::ofstream file(folder + "velmora.keys");
    file << "# test keys\nstorage_key = ";
    for (uint8_t byte : keys.key)
        file << FormatC("%02x", byte);
    file << "\nstorage_mask_left = " << FormatC("%08x", keys.maskLeft)
         << "\nstorage_mask_right = " << FormatC("%08x", keys.maskRight) << "\n";
    file.close();
    CDiagDB db;
    EXPECT_TRUE(OpenParameterDatabase(db, folder));
    EXPECT_TRUE(db.IsOpen());
}

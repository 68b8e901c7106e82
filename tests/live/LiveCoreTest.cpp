// The live-data core without a tuner: the parameter list and its layout over the banks, the
// bus names, the family objects and their attribute table, the PID-support requests and the
// texts of a refused stream start.
#include "LiveTestSupport.h"
#include "TestSupport.h"
#include "data/PidRecord.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint32_t> ListedAddresses(const CLiveDataBase& live)
{
    std::vector<uint32_t> addresses;
    for (const LiveParamEntry& entry : live.GetParamList())
        addresses.push_back(entry.GetAddress()->GetAddress32());
    return addresses;
}

std::vector<size_t> BankSizes(const CLiveDataBase& live)
{
    std::vector<size_t> sizes;
    for (const LiveBank& bank : live.GetBanks())
        sizes.push_back(bank.size());
    return sizes;
}

// Listing order is by size, largest first, and among equal sizes the later-added one comes first:
// the 4-byte PID 2, then PID 3 before PID 1 (both 2 bytes), then the 1-byte PID 4.
TEST(LiveParams, LargestSizeFirstAndALaterOneBeforeItsEquals)
{
    RecordingLiveData live(0, kBusCan, {Pid(1, 2), Pid(2, 4), Pid(3, 2), Pid(4, 1)});
    EXPECT_EQ(ListedAddresses(live), (std::vector<uint32_t>{2, 3, 1, 4}));
    // Adding an address already listed still returns true; only the list length shows that nothing
    // was added.
    EXPECT_TRUE(live.Add(Pid(3, 2)));
    EXPECT_EQ(live.GetParamList().size(), 4u) << "an address already listed is not added again";
    EXPECT_FALSE(live.AddParam(nullptr, 1));
    EXPECT_NE(live.FindParam(*MakeAddress(Pid(1, 2))), nullptr);
    // A memory address with the same numbers as a listed PID is not found, because lookup compares
    // the address class as well as its numbers.
    EXPECT_EQ(live.FindParam(*MakeAddress(Dmr(1, 2))), nullptr) << "another class is another parameter";
}

TEST(LiveParams, CalculatedParametersOnlyWhereTheFamilyStreamsThem)
{
    RecordingLiveData gm(0, kBusCan);
    // Family 0 returns true for a calculated address yet lists nothing, while family 11 lists it;
    // AcceptsSynthParams, checked further down, tells the families apart.
    EXPECT_TRUE(gm.Add({kSynthAddressType, 0xF00001, 4}));
    EXPECT_TRUE(gm.GetParamList().empty()) << "accepted, but not streamed";
    RecordingLiveData ford(11, kBusCan);
    EXPECT_TRUE(ford.Add({kSynthAddressType, 0xF00001, 4}));
    EXPECT_EQ(ford.GetParamList().size(), 1u);
}

// One row of the layout table: the family code and bus, the parameters added in order, and what
// the banks and counters must show afterwards.
struct LayoutCase
{
    const char* name;
    int ecuType;
    int bus;
    std::vector<TestParam> params;
    bool allPlaced;
    std::vector<size_t> bankSizes; // the non-empty banks from the first on
    // Capacity and used are in the family's own unit: bytes for GM CAN and DCX (eight 4-byte PIDs
    // use 32 of 112), parameters for QBIC and Class 2 (forty 4-byte PIDs use 40, and so do forty
    // 1-byte PIDs).
    int capacity;
    int used;
    // Analog inputs are counted here, apart from the banks, and add nothing to used (one 2-byte
    // PID plus two inputs uses 2).
    size_t externals;
};

// PID numbers start at 1, so a count of 0 gives an empty list.
std::vector<TestParam> Pids(int count, uint8_t size)
{
    std::vector<TestParam> params;
    for (int n = 1; n <= count; ++n)
        params.push_back(Pid(static_cast<uint32_t>(n), size));
    return params;
}

// In SmallValuesFillTheGapsInOrder the listed order is PID 2 (4 bytes), 1 (4), 3 (2), 5 (1), 4
// (1); with seven data bytes after the packet id, PID 2 opens bank 0, PID 1 would make 8 there and
// opens bank 1, PIDs 3 and 5 fill bank 0 to 7, and PID 4 joins bank 1: banks {3, 2}, 12 bytes
// used. In the Class 2 row, 17 one-byte PIDs fill eight packets of two and the seventeenth finds
// no room.
const LayoutCase kLayoutCases[] = {
    {"EightWordsOnePerGmCanPacket", 0, kBusCan, Pids(8, 4), true, {1, 1, 1, 1, 1, 1, 1, 1}, 112, 32, 0},
    {"FortyParametersFillAQbicPacket", 17, kBusQbic, Pids(40, 4), true, {40}, 40, 40, 0},
    {"TheFortyFirstFindsNoRoom", 17, kBusQbic, Pids(41, 1), false, {40}, 40, 40, 0},
    {"SmallValuesFillTheGapsInOrder",
     0,
     kBusCan,
     {Pid(1, 4), Pid(2, 4), Pid(3, 2), Pid(4, 1), Pid(5, 1)},
     true,
     {3, 2},
     112,
     12,
     0},
    {"Class2TwoParametersAPacket", 3, kBusClass2, Pids(17, 1), false, {2, 2, 2, 2, 2, 2, 2, 2}, 16, 16, 0},
    {"AnalogInputsTakeNoRoom", 0, kBusCan, {Pid(1, 2), Analog(0), Analog(1)}, true, {1}, 112, 2, 2},
    {"DcxOverCanHasOnePacket", 6, kBusCan, Pids(3, 2), true, {3}, 253, 6, 0},
    {"DcxOverSciHasFifteen", 6, kBusSci, Pids(3, 2), true, {3}, 3795, 6, 0},
};

class LiveLayout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(LiveLayout, FillsTheFirstBankWithRoom)
{
    const LayoutCase& c = GetParam();
    RecordingLiveData live(c.ecuType, c.bus);
    // placed keeps only the last Add's result, so allPlaced says whether the final parameter found
    // room; in TheFortyFirstFindsNoRoom only the 41st fails.
    bool placed = true;
    for (const TestParam& param : c.params)
        placed = live.Add(param);
    EXPECT_EQ(placed, c.allPlaced);
    std::vector<size_t> sizes = BankSizes(live);
    // Trailing empty banks are dropped because bankSizes lists only the non-empty banks from the
    // first on.
    while (!sizes.empty() && sizes.back() == 0)
        sizes.pop_back();
    EXPECT_EQ(sizes, c.bankSizes);
    EXPECT_EQ(live.GetCapacity(), c.capacity);
    EXPECT_EQ(live.GetUsed(), c.used);
    EXPECT_EQ(live.GetExternals().size(), c.externals);
    // The percentage is used over capacity, e.g. 32 * 100 / 112 for the eight GM CAN words.
    EXPECT_DOUBLE_EQ(live.GetCapacityUsedPercent(), c.used * 100.0 / c.capacity);
    // A parameter that found no bank still stays listed, so the list length is the number of
    // distinct parameters added.
    EXPECT_EQ(live.GetParamList().size(), c.params.size()) << "a parameter without room stays listed";
}

// Each instance is named after its case, so a failure names the layout that broke.
INSTANTIATE_TEST_SUITE_P(Families, LiveLayout, testing::ValuesIn(kLayoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(LiveLayoutEmpty, UsesNoCapacity)
{
    RecordingLiveData live(0, kBusCan);
    // With nothing placed the percentage is 0.0, not the result of dividing by an empty count.
    EXPECT_EQ(live.GetCapacityUsedPercent(), 0.0);
    live.Add(Pid(1, 2));
    // ClearParams empties the banks as well as the list, and the percentage drops back to 0.0.
    live.ClearParams();
    EXPECT_TRUE(live.GetParamList().empty());
    EXPECT_TRUE(live.GetBanks().empty());
    EXPECT_EQ(live.GetCapacityUsedPercent(), 0.0);
}

TEST(LiveBus, NamesGiveTheirCodesAndAnUnknownNameChangesNothing)
{
    CapturedLog log;
    RecordingLiveData live(6, kBusCan);
    const std::pair<const char*, int> names[] = {
        {"SCI", kBusSci}, {"QBIC", kBusQbic}, {"Class 2", kBusClass2}, {"LD2", kBusLd2}, {"CAN", kBusCan}};
    for (const auto& name : names) {
        // Each name sets its bus code; the loop ends on CAN, which the refused names below leave
        // in place.
        live.SetUseBus(name.first);
        EXPECT_EQ(live.GetUseBus(), name.second) << name.first;
    }
    // Setting SCI on family 6 logs the bus with transport bus 5 once, and no name raises an
    // assertion because that transport reaches every bus.
    EXPECT_EQ(log.CountContaining("BUS:SCI m_eTransportBus:5"), 1u);
    EXPECT_EQ(log.CountContaining("Assert"), 0u) << "transport bus 5 reaches every bus";
    // Names are compared with case, so "can" is refused just like "J1850": each logs its own
    // not-supported line and the bus stays CAN.
    live.SetUseBus("can");
    live.SetUseBus("J1850");
    EXPECT_EQ(live.GetUseBus(), kBusCan);
    EXPECT_EQ(log.CountContaining("can IS NOT YET SUPPORTED"), 1u);
    EXPECT_EQ(log.CountContaining("J1850 IS NOT YET SUPPORTED"), 1u);

    // After the vehicle type changes to a QBIC tuner, SCI is still set, but exactly one soft
    // assertion is logged.
    live.SetVehicleType(1, 2, 6); // a QBIC tuner
    live.SetUseBus("SCI");
    EXPECT_EQ(live.GetUseBus(), kBusSci) << "set anyway";
    EXPECT_EQ(log.CountContaining("Assert"), 1u) << "a QBIC tuner does not reach SCI: a soft assertion";
}

struct FamilyCase
{
    int ecuType;
    int busType;
    int rowType; // the ECU type whose attributes the object reads
};

// Codes 0 to 21 each have a family; code 21 reads row 10's attributes and is the very object of
// code 10, and repeated calls for a code return the same object.
TEST(EcuFamilies, EveryCodeHasItsFamily)
{
    const FamilyCase families[] = {
        {0, kBusCan, 0},    {1, kBusCan, 1},   {2, kBusCan, 2},    {3, kBusClass2, 3}, {4, kBusLd2, 4},
        {5, kBusLd2, 5},    {6, kBusCan, 6},   {7, kBusLd2, 7},    {8, kBusLd2, 8},    {9, kBusLd2, 9},
        {10, kBusLd2, 10},  {11, kBusCan, 11}, {12, kBusCan, 12},  {13, kBusCan, 13},  {14, kBusCan, 14},
        {15, kBusLd2, 15},  {16, kBusLd2, 16}, {17, kBusQbic, 17}, {18, kBusQbic, 18}, {19, kBusQbic, 19},
        {20, kBusQbic, 20}, {21, kBusLd2, 10},
    };
    for (const FamilyCase& family : families) {
        const CLiveData_EcuBase& ecu = CLiveData_EcuBase::ByType(family.ecuType);
        EXPECT_EQ(ecu.GetEcuType(), family.rowType) << family.ecuType;
        EXPECT_EQ(ecu.GetBusType(), family.busType) << family.ecuType;
        EXPECT_EQ(&ecu, &CLiveData_EcuBase::ByType(family.ecuType)) << "one object per code";
    }
    EXPECT_EQ(&CLiveData_EcuBase::ByType(21), &CLiveData_EcuBase::ByType(10));
}

// A code outside 0 to 21 throws a std::string; rfind at position 0 checks that the text starts
// with the message and the method's name.
TEST(EcuFamilies, ACodeOutsideTheTableThrowsTheFormattedError)
{
    for (const int code : {22, -1}) {
        try {
            CLiveData_EcuBase::ByType(code);
            ADD_FAILURE() << code;
        } catch (const std::string& text) {
            EXPECT_EQ(text.rfind("Missing unit type.\n   CLiveData_EcuBase::ByType, line ", 0), 0u) << text;
        }
    }
    // Constructing with code 22 does not throw; the error comes only when the family is asked for,
    // by GetEcu or inside Add, and the caller must catch it.
    RecordingLiveData live(22, kBusCan);
    EXPECT_THROW(live.GetEcu(), std::string);
    EXPECT_THROW(live.Add(Pid(1, 1)), std::string) << "the caller catches it";
}

TEST(EcuFamilies, AttributesAndPacketIds)
{
    const EcuAttributes& e40 = CLiveData_EcuBase::GetECUAttributes(0);
    {
        CapturedLog log;
        // A code without an attribute row falls back to code 0's row and logs one line about it.
        EXPECT_EQ(&CLiveData_EcuBase::GetECUAttributes(21), &e40);
        EXPECT_EQ(log.CountContaining("No match in ECU Params attributes"), 1u);
    }
    const CLiveData_EcuBase& gm = CLiveData_EcuBase::ByType(0);
    // GM filter id 3 is 0x5E8, while id 4 gives 0.
    EXPECT_EQ(gm.GetBusFilterId(3), 0x5E8u);
    EXPECT_EQ(gm.GetBusFilterId(4), 0u);
    EXPECT_EQ(gm.GetPacketId(1), 0xF0);
    // GM packet 1 has id 0xF0; an id that names no packet gives index 0xFF.
    EXPECT_EQ(gm.GetPacketIndex(0xEE), 0xFF);
    const CLiveData_EcuBase& class2 = CLiveData_EcuBase::ByType(3);
    EXPECT_EQ(class2.GetPacketId(7), 0xF7);
    EXPECT_EQ(class2.GetPacketIndex(0xF7), 7);
    // Class 2 ids count down: NextPacketId steps 0xFE to 0xFD, and 0xF7 maps to packet 7 and back.
    uint8_t id = 0xFE;
    class2.NextPacketId(id);
    EXPECT_EQ(id, 0xFD);
    // QBIC reports its packet capacity as -40, while the layout table shows a capacity of 40
    // parameters.
    EXPECT_EQ(CLiveData_EcuBase::ByType(17).GetPacketCapacity(), -40);
    EXPECT_TRUE(CLiveData_EcuBase::ByType(15).AcceptsSynthParams());
    EXPECT_FALSE(CLiveData_EcuBase::ByType(17).AcceptsSynthParams());
}

// PID records of a vehicle, made in the test.
class PidSupportTest : public testing::Test
{
protected:
    // Stores the record in the map under its address and module and returns a pointer that stays
    // valid while the map holds it; a second call with the same address and module replaces, and
    // so destroys, the first record.
    CPidRecord* AddRecord(uint32_t address, const char* module, const char* readType, int16_t priority)
    {
        auto record = std::make_unique<CPidRecord>();
        record->SetParamAddr(address);
        record->SetModuleName(module);
        record->SetReadType(readType);
        record->SetPriority(priority);
        CPidRecord* made = record.get();
        records[CPidRecordKey(address, module)] = std::move(record);
        return made;
    }

    static std::vector<std::string> Described(const std::vector<std::unique_ptr<CToolCommand>>& commands)
    {
        std::vector<std::string> texts;
        for (const auto& command : commands)
            texts.push_back(DescribeCommand(command));
        return texts;
    }

    CPidRecordMap records;
};

// 31 PCM PIDs of priority 2: the first command lists PIDs 1 to 30 as four hex digits each, the
// second lists only 0x1F, and both carry 2 retries.
TEST_F(PidSupportTest, AsksInBatchesOfThirty)
{
    std::string first = "get_pid_supported pid_list=";
    for (uint32_t pid = 1; pid <= 31; ++pid) {
        AddRecord(pid, "PCM", "PID", 2);
        if (pid <= 30)
            first += FormatC("%04X", pid);
    }
    RecordingLiveData live(0, kBusCan);
    const auto commands = live.BuildPidSupportedCommands(records, false);
    EXPECT_EQ(Described(commands), (std::vector<std::string>{first, "get_pid_supported pid_list=001F"}));
    for (const auto& command : commands)
        EXPECT_EQ(command->GetRetries(), 2);
}

// Family 9 on LD2 with 16 records: each address above 16 bits takes eight hex digits and a command
// holds 15, so the first is the prefix plus 120 characters and the sixteenth, 0x10010, goes alone.
TEST_F(PidSupportTest, AsksLd2InBatchesOfFifteenWithWideAddresses)
{
    for (uint32_t pid = 1; pid <= 16; ++pid)
        AddRecord(0x10000 + pid, "PCM", "PID", 1);
    RecordingLiveData live(9, kBusLd2);
    const std::vector<std::string> described = Described(live.BuildPidSupportedCommands(records, false));
    ASSERT_EQ(described.size(), 2u);
    EXPECT_EQ(described[0].rfind("get_pid_supported byte_size=8 use_ld2=1 pid_list=0001000100010002", 0), 0u)
        << described[0];
    EXPECT_EQ(described[0].size(), std::string("get_pid_supported byte_size=8 use_ld2=1 pid_list=").size() + 15 * 8);
    EXPECT_EQ(described[1], "get_pid_supported byte_size=8 use_ld2=1 pid_list=00010010");
}

// The DMR and ANALOG records are marked supported without a question; SYNTH, the TCM record and
// the priority-0 PID are marked known unsupported; only PID 5 of priority 1 is asked.
TEST_F(PidSupportTest, MarksWhatNeedsNoQuestion)
{
    CPidRecord* dmr = AddRecord(0x80001234, "PCM", "DMR", 2);
    CPidRecord* analog = AddRecord(0x4FFFFFFE, "PCM", "ANALOG", 2);
    CPidRecord* synth = AddRecord(0xF00001, "PCM", "SYNTH", 2);
    CPidRecord* tcm = AddRecord(0x1234, "TCM", "PID", 2);
    CPidRecord* rare = AddRecord(0x0C, "PCM", "PID", 0);
    CPidRecord* asked = AddRecord(0x05, "PCM", "PID", 1);
    asked->SetSupported(true);
    RecordingLiveData live(0, kBusCan);
    EXPECT_EQ(Described(live.BuildPidSupportedCommands(records, false)),
              (std::vector<std::string>{"get_pid_supported pid_list=0005"}));
    EXPECT_TRUE(dmr->IsSupported());
    EXPECT_TRUE(analog->IsSupported());
    EXPECT_TRUE(synth->IsSupportKnown() && !synth->IsSupported());
    EXPECT_TRUE(tcm->IsSupportKnown() && !tcm->IsSupported());
    EXPECT_TRUE(rare->IsSupportKnown() && !rare->IsSupported());
    // PID 5 was set supported beforehand, yet after the build its support is unknown again until
    // the tuner answers.
    EXPECT_FALSE(asked->IsSupportKnown()) << "untested until the tuner answers";

    // With all set, the priority-0 PID is asked too, although the first call marked it
    // unsupported; the list runs in ascending order.
    EXPECT_EQ(Described(live.BuildPidSupportedCommands(records, true)),
              (std::vector<std::string>{"get_pid_supported pid_list=0005000C"}))
        << "all: the rare one is asked too";
    // An empty map gives no commands at all.
    records.clear();
    EXPECT_TRUE(live.BuildPidSupportedCommands(records, true).empty());
}

// A Ford stream start whose response at a position failed names the parameter there.
class StreamStartErrorTest : public testing::Test
{
protected:
    // ECT has only an acronym; RPM also has an alternate one, which the message uses ("Engine
    // RPM").
    StreamStartErrorTest()
    {
        ect.SetAcronym("ECT");
        rpm.SetAcronym("RPM");
        rpm.SetAltAcronym("Engine RPM");
    }

    // ASSERT_TRUE inside a void helper ends only the helper on failure, not the calling test.
    void Add(CLiveDataBase& live, const TestParam& param, CPidRecord* record)
    {
        std::unique_ptr<CParamAddressBase> address = MakeAddress(param);
        address->SetPidRecord(record);
        ASSERT_TRUE(live.AddParam(address.get(), param.size));
    }

    // The first response always succeeds; the second, at position 1, carries the status and bus
    // response under test.
    static std::string Reply(const std::string& secondStatus, const std::string& busResponse)
    {
        return "<ravl_rpc seq='7'><ravl_rpc_response query='bus_write_packet' status='Success'/>"
               "<ravl_rpc_response query='bus_write_packet' status='" +
               secondStatus + "' bus_response='" + busResponse + "'/></ravl_rpc>";
    }

    CPidRecord ect;
    CPidRecord rpm;
};

TEST_F(StreamStartErrorTest, NamesTheRefusedParameterByItsPosition)
{
    // The list order is PID 0x0C (2 bytes) first, then 0x05 before 0x0D, so position 0 is RPM,
    // position 1 is ECT and position 2 has no record.
    RecordingLiveData live(11, kBusCan);
    Add(live, Pid(0x0C, 2), &rpm);
    Add(live, Pid(0x0D, 1), nullptr);
    Add(live, Pid(0x05, 1), &ect); // listed before 0x0D
    const std::string sentence = "Unselect the bad parameter(s) and try again.";
    // A failed second response whose bus response starts with 7FA1 names the parameter at position
    // 1, ECT.
    EXPECT_EQ(live.GetSteamStartErrorMessage(Reply("Failure", "7FA1 12")),
              "Parameter 'ECT' could not be queried. " + sentence);
    EXPECT_EQ(live.GetSteamStartErrorMessage(Reply("Failure", "7fa1 12")), "") << "compared with case";
    // A 7FA1 bus response under a successful status gives no text, and so does a failure with
    // another code.
    EXPECT_EQ(live.GetSteamStartErrorMessage(Reply("Success", "7FA1")), "");
    EXPECT_EQ(live.GetSteamStartErrorMessage(Reply("Failure", "7F22")), "");
    // Positions count every element after the first response: <other/> is position 1 and the
    // second response position 2, which has no record, hence the generic sentence with its wording
    // as the code gives it.
    EXPECT_EQ(
        live.GetSteamStartErrorMessage("<ravl_rpc><ravl_rpc_response status='Failure' bus_response='7FA1'/><other/>"
                                       "<ravl_rpc_response status='Failure' bus_response='7FA1'/></ravl_rpc>"),
        "One if the parameters you selected could not be queried. " + sentence)
        << "every element after the first response counts; the third entry has no record";
    EXPECT_EQ(live.GetSteamStartErrorMessage(
                  "<ravl_rpc><ravl_rpc_response status='Failure' bus_response='7FA1'/></ravl_rpc>"),
              "Parameter 'Engine RPM' could not be queried. " + sentence);
    // The <a/> elements come before the first response and do not count, so that response is
    // position 0, RPM.
    EXPECT_EQ(live.GetSteamStartErrorMessage(
                  "<ravl_rpc><a/><a/><ravl_rpc_response status='Failure' bus_response='7FA1'/></ravl_rpc>"),
              "Parameter 'Engine RPM' could not be queried. " + sentence)
        << "elements before the first response do not count";
}

TEST_F(StreamStartErrorTest, OtherFamiliesAndBrokenRepliesGiveNoText)
{
    RecordingLiveData gm(0, kBusCan);
    Add(gm, Pid(0x05, 1), &ect);
    // Family 0 gives no text even for a reply that names a parameter for family 11.
    EXPECT_EQ(gm.GetSteamStartErrorMessage(Reply("Failure", "7FA1")), "");
    RecordingLiveData ford(17, kBusQbic);
    Add(ford, Pid(0x05, 1), &ect);
    // Truncated XML and text that is not XML both give an empty string.
    EXPECT_EQ(ford.GetSteamStartErrorMessage("<ravl_rpc><ravl_rpc_response status='Fail"), "");
    EXPECT_EQ(ford.GetSteamStartErrorMessage("plain text"), "");
    // The QBIC list has only one entry, so position 1 names nothing.
    EXPECT_EQ(ford.GetSteamStartErrorMessage(Reply("Failure", "7FA1")), "") << "no entry at position 1";
    CapturedLog log;
    // For family 30 the exception is caught inside, logged once, and the text is empty.
    RecordingLiveData unknown(30, kBusCan);
    EXPECT_EQ(unknown.GetSteamStartErrorMessage(Reply("Failure", "7FA1")), "");
    EXPECT_EQ(log.CountContaining("An unknown exception ocurred."), 1u);
}

} // namespace

// The live-data engine on the communications thread against the emulated tuner, one family
// per bus: the PID-support questions and their answers, the bus filter, the stream started,
// its packets decoded into the log's channels, and the stream halted and cleared.
#include "CommThreadTestSupport.h"
#include "LiveTestSupport.h"
#include "data/LogTestSupport.h"
#include "live/LiveData.h"
#include "live/LiveDataIds.h"

#include <gtest/gtest.h>

namespace {

// One family on one bus, with what the stream test expects at each stage.
struct BusCase
{
    const char* name;
    int ecuType;
    const char* busName;
    // The expected return value of SendBusFilter, and whether a bus_filter_commit should reach the
    // tuner.
    bool busFilter;
    const char* clearPacket; // a packet of the clear request; none for a family without one
    const char* supported; // how the tuner lists the supported PIDs it was asked about
};

// One row per bus kind; Ld2 expects no clear packet after the halt.
const BusCase kBusCases[] = {
    {"GmCan", 0, "CAN", true, "AA00EFF0F1F2F3", "0005000C"},
    {"Class2", 3, "Class 2", false, "6C10F02A00", "0005000C"},
    {"DcxOverSci", 6, "SCI", true, "BC070000000000000000", "0005000C"},
    {"FordQbic", 17, "QBIC", false, "103F", "0005000C"},
    {"Ld2", 4, "LD2", false, nullptr, "000000050000000C"},
};

const uint32_t kAnalog0 = 0x4FFFFFFE;

// Combines a log database with the communications-thread rig, so the live engine talks to an
// emulated tuner through a real thread.
class LiveStreamTest : public LogDatabaseTest, protected ThreadRig
{
protected:
    // The tuner has to exist before the thread starts, and the thread has to report ready before
    // the engine is given it. The 5 ms halt pause keeps each stop short.
    void Connect(ToolSimConfig config = QuickTunerConfig())
    {
        AddTuner(config);
        StartThread();
        ASSERT_TRUE(WaitReady());
        live.SetCommThread(thread.get());
        live.SetHaltPauseMs(5);
    }

    void UseFamily(int ecuType, const char* busName)
    {
        // Uses the same first two vehicle-type arguments as RecordingLiveData, so only the ecu
        // type varies between families.
        live.SetVehicleType(1, 5, ecuType);
        live.SetUseBus(busName);
    }

    // Engine speed, vehicle speed, coolant temperature and the first analog input, each bound
    // to its record.
    void AddParams()
    {
        // Each address is bound to its record before AddParam. An ASSERT failure here only leaves
        // this helper; the calling test goes on.
        for (const TestParam& param : {Pid(0x0C, 2), Pid(0x0D, 1), Pid(0x05, 1), Analog(0)}) {
            std::unique_ptr<CParamAddressBase> address = MakeAddress(param);
            address->SetPidRecord(Record(param.address));
            ASSERT_TRUE(live.AddParam(address.get(), param.size));
        }
    }

    // Null when the log has no channel for the parameter; Samples treats that case as zero
    // samples.
    CParamDescriptor* Channel(const TestParam& param) const { return log.FindParam(*MakeAddress(param)); }
    int Samples(const TestParam& param) const
    {
        const CParamDescriptor* channel = Channel(param);
        return channel ? channel->GetCount() : 0;
    }

    // Matches a substring of any request the first tuner received, not a whole request.
    bool RequestSeen(const std::string& text) const
    {
        for (const std::string& request : tuners.front()->RequestTexts()) {
            if (request.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // The log the decoded samples are written into.
    CLogData log;
    // The live-data engine under test.
    CLiveData live;
};

class LiveStreamOnEveryBus : public LiveStreamTest, public testing::WithParamInterface<BusCase>
{
};

TEST_P(LiveStreamOnEveryBus, AsksStreamsDecodesAndStops)
{
    const BusCase& c = GetParam();
    Connect();
    UseFamily(c.ecuType, c.busName);

    // Which PIDs the vehicle supports: the test vehicle's PCM PIDs 1, 5, 12 and 4660.
    EXPECT_EQ(live.SendPidSupportedQueries(false), 1);
    // Waits for the result posting before the messages are searched, so the loop below cannot miss
    // it.
    ASSERT_TRUE(poster.WaitForResult(LivePost::ID_COMM_PID_SUPPORT_RESULT));
    for (const PostedMessage& posted : poster.Posted()) {
        if (posted.Is(CommPost::WM_COMM_RESULT, LivePost::ID_COMM_PID_SUPPORT_RESULT)) {
            EXPECT_TRUE(posted.hasText);
            EXPECT_NE(posted.text.find(std::string("supported=\"") + c.supported + "\""), std::string::npos)
                << posted.text;
        }
    }

    // Families without a filter return false, and the expectation checks that too.
    EXPECT_EQ(live.SendBusFilter(CommPost::WM_COMM_RESULT, LivePost::ID_COMM_PID_SUPPORT_INIT_FAILED, 0), c.busFilter);
    AddParams();
    ASSERT_TRUE(live.StartStreaming());
    // Each poll moves the pending packets into the log, so the condition is met only after at
    // least five samples have arrived on each of the four channels.
    ASSERT_TRUE(WaitUntil([this] {
        live.ProcessPendingPackets(log, false);
        return Samples(Pid(0x0C, 2)) >= 5 && Samples(Pid(0x0D, 1)) >= 5 && Samples(Pid(0x05, 1)) >= 5 &&
               Samples(Analog(0)) >= 5;
    })) << "samples: "
        << Samples(Pid(0x0C, 2)) << " " << Samples(Pid(0x05, 1)) << " " << Samples(Analog(0));
    // A short packet would mean a stream packet shorter than its bank expects.
    EXPECT_EQ(live.GetShortPacketCount(), 0u);
    if (c.busFilter) {
        // The filter must be committed once: SendBusFilter's commit, with none added by starting
        // the stream.
        EXPECT_EQ(CountOf(tuners.front()->QueriesSeen(), "bus_filter_commit"), 1u);
    }

    const CParamDescriptor* rpm = Channel(Pid(0x0C, 2));
    const CParamDescriptor* coolant = Channel(Pid(0x05, 1));
    const CParamDescriptor* afr = Channel(Analog(0));
    for (int i = 0; i < rpm->GetCount(); ++i) {
        // The raw rpm value is divided by 4, and samples must increase strictly in time. For
        // example, a raw 2800 gives 700.0, the lowest accepted value.
        const double value = rpm->GetSample(i).GetRawValue() / 4.0;
        EXPECT_GE(value, 700.0);
        EXPECT_LE(value, 6500.0);
        if (i > 0) {
            EXPECT_GT(rpm->GetSample(i).GetTime(), rpm->GetSample(i - 1).GetTime());
        }
    }
    for (int i = 0; i < coolant->GetCount(); ++i) {
        // The coolant raw value carries a +40 offset, so 15 to 95 becomes a raw 55 to 135.
        EXPECT_GE(coolant->GetSample(i).GetRawValue(), 15u + 40u);
        EXPECT_LE(coolant->GetSample(i).GetRawValue(), 95u + 40u);
    }
    for (int i = 0; i < afr->GetCount(); ++i)
        EXPECT_LE(afr->GetSample(i).GetRawValue(), 1023u);
    // Exactly the four added parameters have channels on the legacy bus, with none duplicated.
    EXPECT_EQ(log.GetBusChannels().at(CLogData::kLegacyBus).size(), 4u);
    EXPECT_GT(live.GetRunningTime(), 0u);

    live.StopStreaming(log, false);
    // Waits for the thread to leave streaming before asking the tuner whether the halt arrived.
    ASSERT_TRUE(WaitUntil([this] { return !thread->IsStreaming(); }));
    EXPECT_TRUE(tuners.front()->StreamHalted());
    if (c.clearPacket) {
        // The clear request goes out after the halt, so it is awaited rather than checked at once.
        EXPECT_TRUE(WaitUntil([&] { return RequestSeen(c.clearPacket); })) << c.clearPacket;
    }
    // A successful run posts none of the three failure results.
    EXPECT_EQ(poster.Results(CommPost::ID_COMM_LIVE_DATA_FAILED), 0u);
    EXPECT_EQ(poster.Results(LivePost::ID_COMM_PID_SUPPORT_INIT_FAILED), 0u);
    EXPECT_EQ(poster.Results(LivePost::ID_COMM_PID_SUPPORT_FAILED), 0u);
}

INSTANTIATE_TEST_SUITE_P(Buses, LiveStreamOnEveryBus, testing::ValuesIn(kBusCases),
                         [](const testing::TestParamInfo<BusCase>& info) { return info.param.name; });

// The tuner refuses the second parameter's definition with the controller's 7FA1: the reply
// reaches the document with its text, which names the parameter.
TEST_F(LiveStreamTest, ARefusedParameterIsNamedToTheUser)
{
    ToolSimConfig config = QuickTunerConfig();
    // The tuner refuses the query at index 1 of any request whose query defines, selects or starts
    // a stream, answering with its failure status and bus response.
    config.faults.refusedStreamQuery = 1;
    Connect(config);
    UseFamily(17, "QBIC");
    AddParams();
    ASSERT_TRUE(live.StartStreaming());
    ASSERT_TRUE(poster.WaitForResult(CommPost::ID_COMM_LIVE_DATA_FAILED));
    std::string reply;
    for (const PostedMessage& posted : poster.Posted()) {
        if (posted.Is(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_LIVE_DATA_FAILED) && posted.hasText)
            reply = posted.text;
    }
    // The user message is built from the reply text alone; the parameter's name comes from the
    // engine's own parameter list.
    EXPECT_EQ(live.GetSteamStartErrorMessage(reply),
              "Parameter 'Coolant temperature' could not be queried. Unselect the bad parameter(s) and try again.")
        << reply;
}

} // namespace

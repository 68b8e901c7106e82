// The requests every engine-controller family sends to define, select, start, filter and
// clear a stream, as golden documents (one line per query, sequence numbers left out).
#include "LiveTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// One engine-controller family's start case: the parameters fed to RecordingLiveData in order and
// the exact requests StartStreaming is expected to send. The order of params matters, because the
// expected packets list the parameters in a fixed arrangement.
struct StartCase
{
    // Used as the gtest parameter name, so each case needs a unique name made only of letters,
    // digits and underscores.
    const char* name;
    // Passed as the third argument of SetVehicleType by the RecordingLiveData constructor.
    int ecuType;
    // One of the kBus constants, which RecordingLiveData::SetBus turns into the bus name.
    int bus;
    // Added one by one with RecordingLiveData::Add; the test asserts that each addition succeeds.
    std::vector<TestParam> params;
    // Every request but the last is a plain request; the last starts the stream.
    std::vector<std::string> requests;
};

// Each string holds one sent request, with its queries joined by newlines as DescribeRequest
// writes them. The number of requests differs by family: the LD2 cases send only the stream
// request, while DcxOverSci and the Ford CAN and QBIC cases send three (definitions, selections,
// stream).
const StartCase kStartCases[] = {
    {"GmCanE40OneBankAndAnAnalogInput",
     0,
     kBusCan,
     {Pid(0x0C, 2), Pid(0x0D, 1), Pid(0x05, 1), Analog(0)},
     {"bus_write_packet packet=2CEF000C0005000D\n"
      "bus_write_packet packet=AA04EF validate_response=0",
      "bus_stream_start repeat_interval_ms=400 ignore_response=1 packet_count=2 packet_00=3E packet_01=404FFFFFFE"}},
    {"GmCanE60TwoBanks",
     1,
     kBusCan,
     {Pid(0x01, 4), Pid(0x41, 4)},
     {"bus_write_packet packet=2CEF0041\n"
      "bus_write_packet packet=2CF00001\n"
      "bus_write_packet packet=AA04EFF0 validate_response=0",
      "bus_stream_start repeat_interval_ms=400 ignore_response=1 packet_count=1 source_address=257 target_all=1 "
      "packet_00=3E"}},
    {"GmCanE38",
     2,
     kBusCan,
     {Pid(0x0C, 2)},
     {"bus_write_packet packet=2CEF000C\n"
      "bus_write_packet packet=AA04EF validate_response=0",
      "bus_stream_start repeat_interval_ms=400 ignore_response=1 packet_count=1 packet_00=3E"}},
    {"Class2MemoryAddressPairAndSingle",
     3,
     kBusClass2,
     {Pid(0x0C, 2), Dmr(0x80012345, 2), Pid(0x05, 1), Pid(0x0D, 1), Pid(0x0F, 1)},
     {"bus_write_packet validate_response=1 packet=6C10F02CFE8A80012345\n"
      "bus_write_packet validate_response=1 packet=6C10F02CFD4A000F000D\n"
      "bus_write_packet validate_response=1 packet=6C10F02CFC490005FFFF\n"
      "bus_write_packet validate_response=1 packet=6C10F02A14FEFDFCFF",
      "bus_stream_start repeat_interval_ms=400 validate_response=0 packet_count=1 packet_00=8CFEF03F"}},
    {"Class2OneTwoBytePid",
     3,
     kBusClass2,
     {Pid(0x0C, 2)},
     {"bus_write_packet validate_response=1 packet=6C10F02CFE4A000CFFFF\n"
      "bus_write_packet validate_response=1 packet=6C10F02A14FEFFFFFF",
      "bus_stream_start repeat_interval_ms=400 validate_response=0 packet_count=1 packet_00=8CFEF03F"}},
    {"Class2FifthBankSelectedApart",
     3,
     kBusClass2,
     {Pid(1, 1), Pid(2, 1), Pid(3, 1), Pid(4, 1), Pid(5, 1), Pid(6, 1), Pid(7, 1), Pid(8, 1), Pid(9, 1)},
     {"bus_write_packet validate_response=1 packet=6C10F02CFE4A00090008\n"
      "bus_write_packet validate_response=1 packet=6C10F02CFD4A00070006\n"
      "bus_write_packet validate_response=1 packet=6C10F02CFC4A00050004\n"
      "bus_write_packet validate_response=1 packet=6C10F02CFB4A00030002\n"
      "bus_write_packet validate_response=1 packet=6C10F02CFA490001FFFF\n"
      "bus_write_packet validate_response=1 packet=6C10F02A14FEFDFCFB\n"
      "bus_write_packet validate_response=1 packet=6C10F02A24FA000000",
      "bus_stream_start repeat_interval_ms=400 validate_response=0 packet_count=1 packet_00=8CFEF03F"}},
    {"DcxOverCan",
     6,
     kBusCan,
     {Pid(0x0C, 2), Pid(0x0D, 1)},
     {"bus_write_packet packet=1092",
      "bus_stream_start packet_00=22000C packet_01=22000D packet_count=2 interactive=1"}},
    {"DcxOverSci",
     6,
     kBusSci,
     {Pid(0x0C, 2), Pid(0x0D, 1), Analog(0)},
     {"bus_write_packet packet=BC070000000000000000\n"
      "bus_write_packet packet=BC010103020000000000 special_ack=1",
      "bus_write_packet packet=BC03010002000C000000 special_ack=1\n"
      "bus_write_packet packet=BC03010201000D000000 special_ack=1",
      "bus_stream_start packet_00=BA0100 result_len_00=3 packet_01=404FFFFFFE packet_count=2"}},
    {"Ld2ElevenPidsAndTwoExtendedDmrs",
     4,
     kBusLd2,
     {ExtendedDmr(0x80000001, 4), ExtendedDmr(0x80000002, 4), Pid(1, 1), Pid(2, 1), Pid(3, 1), Pid(4, 1), Pid(5, 1),
      Pid(6, 1), Pid(7, 1), Pid(8, 1), Pid(9, 1), Pid(10, 1), Pid(11, 1)},
     {"ld2_stream_start param_count=13 ecu_type=1 p00=80000002 s00=04 p01=80000001 s01=04 p02=0000000B s02=01 "
      "p03=0000000A s03=01 p04=00000009 s04=01 p05=00000008 s05=01 p06=00000007 s06=01 p07=00000006 s07=01 "
      "p08=00000005 s08=01 p09=00000004 s09=01 p0a=00000003 s0a=01 p0b=00000002 s0b=01 p0c=00000001 s0c=01"}},
    {"Ld2WithAnAnalogInput",
     16,
     kBusLd2,
     {Pid(0x0C, 2), Analog(1)},
     {"ld2_stream_start param_count=2 p00=0000000C s00=02 packet_01=404FFFFFFD"}},
    {"FordCanPidThenMemoryAddress",
     11,
     kBusCan,
     {Pid(0x0C, 2), Dmr(0x80001234, 1)},
     {"bus_write_packet packet=A1014A000C\n"
      "bus_write_packet packet=A1019980001234",
      "bus_write_packet packet=A00401",
      "bus_stream_start repeat_interval_ms=400 ignore_response=1 packet_count=1 packet_00=3E02"}},
    {"FordCanTwoBanks",
     13,
     kBusCan,
     {Pid(0x0C, 2), Pid(0x10, 2), Pid(0x42, 2)},
     {"bus_write_packet packet=A1014A0042\n"
      "bus_write_packet packet=A1015A0010\n"
      "bus_write_packet packet=A1024A000C",
      "bus_write_packet packet=A00401\n"
      "bus_write_packet packet=A00402",
      "bus_stream_start repeat_interval_ms=400 ignore_response=1 packet_count=1 packet_00=3E02"}},
    {"FordQbic",
     17,
     kBusQbic,
     {Pid(0x0C, 2), Dmr(0x80001234, 1), Analog(0)},
     {"bus_write_packet packet=102C014A000C\n"
      "bus_write_packet packet=102C019980001234",
      "bus_write_packet packet=102A0401",
      "bus_stream_start packet_00=000C packet_01=1234 packet_02=404FFFFFFE packet_count=3 interactive=1"}},
};

// Holds no state; it only lets TEST_P take a StartCase per instantiation.
class StartStreaming : public testing::TestWithParam<StartCase>
{
};

TEST_P(StartStreaming, SendsTheFamilysRequests)
{
    const StartCase& c = GetParam();
    RecordingLiveData live(c.ecuType, c.bus);
    // ASSERT stops the test at the first refused parameter, since the golden requests below would
    // then differ anyway.
    for (const TestParam& param : c.params)
        ASSERT_TRUE(live.Add(param));
    EXPECT_TRUE(live.StartStreaming());
    // Compares the described text first, so a mismatch shows every query of every request, not
    // just a count.
    EXPECT_EQ(live.SentRequests(), c.requests);
    // The request count must match before the kinds are checked; otherwise a missing stream
    // request could pass the kind loop below.
    ASSERT_EQ(live.sent.size(), c.requests.size());
    for (size_t i = 0; i < live.sent.size(); ++i)
        EXPECT_EQ(live.sent[i].kind, i + 1 == live.sent.size() ? LiveSend::Stream : LiveSend::Request) << i;
    // Starting alone is expected to leave the running time at zero; this test processes no stream
    // packets.
    EXPECT_EQ(live.GetRunningTime(), 0u);
}

// The lambda names each instance after StartCase::name, so a failure reads as
// Families/StartStreaming.DcxOverSci and not as a bare index.
INSTANTIATE_TEST_SUITE_P(Families, StartStreaming, testing::ValuesIn(kStartCases),
                         [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// Without a parameter in a bank nothing is defined, so no stream is asked for and none is
// reported as started.
TEST(StartStreamingWithoutParameters, IsNotReportedAsStarted)
{
    // One family per bus kind, each given as its ecu type and bus.
    const std::pair<int, int> families[] = {{0, kBusCan}, {3, kBusClass2}, {6, kBusSci}, {4, kBusLd2}, {17, kBusQbic}};
    for (const auto& family : families) {
        // The constructor adds only Analog(0) and ignores the result of Add; the case has analog
        // input but no bank parameter.
        RecordingLiveData live(family.first, family.second, {Analog(0)});
        // The family number is streamed into the message so a failure names the family that broke.
        EXPECT_FALSE(live.StartStreaming()) << family.first;
        EXPECT_TRUE(live.sent.empty()) << family.first;
    }
}

// Over SCI, a long bank is selected in requests of 20 parameters; the rest travels with the
// core's own send of the selection.
TEST(StartStreamingDcxOverSci, SendsLongSelectionsInParts)
{
    // With 45 one-byte PIDs the selection needs three parts of 20, 20 and 5 parameters (45 = 20 +
    // 20 + 5).
    RecordingLiveData live(6, kBusSci);
    for (uint32_t pid = 1; pid <= 45; ++pid)
        ASSERT_TRUE(live.Add(Pid(pid, 1)));
    ASSERT_TRUE(live.StartStreaming());
    const std::vector<std::string> sent = live.SentRequests();
    // The five requests are the definitions, the three selection parts and the stream start.
    ASSERT_EQ(sent.size(), 5u);
    // Each query takes one line in DescribeRequest's output, so the query count is the newline
    // count plus one.
    const auto queries = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n') + 1; };
    EXPECT_EQ(queries(sent[1]), 20);
    EXPECT_EQ(queries(sent[2]), 20);
    EXPECT_EQ(queries(sent[3]), 5);
    EXPECT_EQ(sent[3].substr(0, 43), "bus_write_packet packet=BC03012801000500000"); // offset 40, PID 5
    // result_len_00 is 45 because there are 45 one-byte parameters in the one bank.
    EXPECT_EQ(sent[4], "bus_stream_start packet_00=BA0100 result_len_00=45 packet_count=1");
}

// A second bank over SCI is defined under its own packet id, as it is selected and streamed.
TEST(StartStreamingDcxOverSci, DefinesEveryBankUnderItsOwnId)
{
    // Sixty-four 4-byte PIDs overflow a bank: 63 × 4 = 252 bytes fit the 253-byte limit, and a
    // 64th would make 256, so PID 64 starts bank 1.
    RecordingLiveData live(6, kBusSci);
    for (uint32_t pid = 1; pid <= 64; ++pid)
        ASSERT_TRUE(live.Add(Pid(pid, 4)));
    ASSERT_EQ(live.GetBanks()[0].size(), 63u); // 252 of 253 bytes
    ASSERT_EQ(live.GetBanks()[1].size(), 1u);
    ASSERT_TRUE(live.StartStreaming());
    const std::vector<std::string> sent = live.SentRequests();
    // The first request defines both banks, each defined as bank 0's definition is.
    EXPECT_EQ(sent.front(), "bus_write_packet packet=BC070000000000000000\n"
                            "bus_write_packet packet=BC0101FC3F0000000000 special_ack=1\n"
                            "bus_write_packet packet=BC070000000000000000\n"
                            "bus_write_packet packet=BC010204010000000000 special_ack=1");
    // The result lengths follow the bank sizes: 63 × 4 = 252 for bank 0 and 1 × 4 = 4 for bank 1.
    EXPECT_EQ(sent.back(), "bus_stream_start packet_00=BA0100 result_len_00=252 packet_01=BA0200 result_len_01=4 "
                           "packet_count=2");
    // The request before the stream start holds the last selection, which must carry bank 1 under
    // id 2.
    EXPECT_NE(sent[sent.size() - 2].find("packet=BC03020004"), std::string::npos) << "bank 1 is selected as id 2";
}

// A position beyond what the descriptor holds keeps the descriptor's bytes and is logged.
TEST(StartStreamingFord, LogsADescriptorPositionOverflow)
{
    // Collects the log lines written while it is in scope, so the overflow message can be counted
    // below.
    CapturedLog log;
    RecordingLiveData live(17, kBusQbic);
    // Eight one-byte PIDs are enough to push the descriptor position past one byte, per the
    // expected packet below.
    for (uint32_t pid = 1; pid <= 8; ++pid)
        ASSERT_TRUE(live.Add(Pid(pid, 1)));
    ASSERT_TRUE(live.StartStreaming());
    const std::string defined = live.SentRequests().front();
    EXPECT_NE(defined.find("packet=102C01810001"), std::string::npos) << "0x40 + 1 + 8 x 8, modulo 256";
    // The overflow must be logged exactly once, not once per parameter.
    EXPECT_EQ(log.CountContaining("overflow its descriptor"), 1u);
}

// One family's bus-filter and clear-streaming commands, each as DescribeCommand renders it.
struct CommandCase
{
    const char* name;
    int ecuType;
    int bus;
    std::string busFilter; // "none" when the family has no filter
    std::string clear; // "none" when there is nothing to clear
};

// Each family's expected filter and clear, as DescribeCommand writes them. Ld2 has neither
// command, and FordCanTruck's filter ends at bus_filter_commit with no packet written after it.
const CommandCase kCommandCases[] = {
    {"GmCanE40", 0, kBusCan,
     "bus_filter_clear\nbus_filter_set address=2024\nbus_filter_set address=1696\nbus_filter_set address=1697\n"
     "bus_filter_set address=1512\nbus_filter_commit\nbus_write_packet packet=3E validate_response=0",
     "bus_write_packet packet=3E validate_response=0\n"
     "bus_write_packet packet=AA00EFF0F1F2F3 validate_response=0\n"
     "bus_write_packet packet=AA00F4F5F6F7F8 validate_response=0\n"
     "bus_write_packet packet=AA00F9FAFBFCFD validate_response=0\n"
     "bus_write_packet packet=AA00FE validate_response=0"},
    {"GmCanE60", 1, kBusCan,
     "bus_filter_clear\nbus_filter_set address=2024\nbus_filter_set address=1512\nbus_filter_commit\n"
     "bus_write_packet packet=1AC1",
     "bus_write_packet packet=3E target_all=1\nbus_write_packet packet=AA00 validate_response=0"},
    {"GmCanE38", 2, kBusCan,
     "bus_filter_clear\nbus_filter_set address=2024\nbus_filter_set address=1512\nbus_filter_commit\n"
     "bus_write_packet packet=3E target_all=1",
     "bus_write_packet packet=3E target_all=1\n"
     "bus_write_packet packet=AA00EFF0F1F2F3 validate_response=0\n"
     "bus_write_packet packet=AA00F4F5F6F7F8 validate_response=0\n"
     "bus_write_packet packet=AA00F9FAFBFCFD validate_response=0\n"
     "bus_write_packet packet=AA00FE validate_response=0"},
    {"Class2", 3, kBusClass2, "none",
     "bus_write_packet packet=8CFEF03F ignore_response=1\n"
     "bus_write_packet packet=6C10F02A00 validate_response=0"},
    {"DcxOverCan", 6, kBusCan,
     "bus_filter_clear\nbus_filter_set address=2024\nbus_filter_set address=1696\nbus_filter_set address=1697\n"
     "bus_filter_commit\nbus_write_packet packet=1092",
     "bus_write_packet packet=1092"},
    {"DcxOverSci", 6, kBusSci,
     "bus_filter_clear\nbus_filter_set address=2024\nbus_filter_set address=1696\nbus_filter_set address=1697\n"
     "bus_filter_commit\nbus_write_packet packet=22000000",
     "bus_write_packet packet=22000000\nbus_write_packet packet=BC070000000000000000 ignore_response=1"},
    {"Ld2", 9, kBusLd2, "none", "none"},
    {"FordCanCar", 12, kBusCan,
     "bus_filter_clear\nbus_filter_set address=2024\nbus_filter_set address=1696\nbus_filter_set address=1697\n"
     "bus_filter_commit\nbus_write_packet packet=3E target_all=1",
     "bus_write_packet packet=A00A"},
    {"FordCanTruck", 14, kBusCan,
     "bus_filter_clear\nbus_filter_set address=2024\nbus_filter_set address=1696\nbus_filter_set address=1697\n"
     "bus_filter_commit",
     "bus_write_packet packet=A00A"},
    {"FordQbic", 20, kBusQbic, "none", "bus_write_packet packet=103F ignore_response=1"},
};

class FamilyCommands : public testing::TestWithParam<CommandCase>
{
};

TEST_P(FamilyCommands, FilterAndClearTheBus)
{
    const CommandCase& c = GetParam();
    RecordingLiveData live(c.ecuType, c.bus);
    // Either builder may return null; DescribeCommand turns a null command into "none".
    const std::unique_ptr<CToolCommand> filter = live.BuildBusFilterCommand();
    const std::unique_ptr<CToolCommand> clear = live.BuildClearStreamingCommand();
    EXPECT_EQ(DescribeCommand(filter), c.busFilter);
    EXPECT_EQ(DescribeCommand(clear), c.clear);
    // Retries are checked only for the commands a family actually builds; each must allow 2.
    for (const CToolCommand* command : {filter.get(), clear.get()}) {
        if (command) {
            EXPECT_EQ(command->GetRetries(), 2);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyCommands, testing::ValuesIn(kCommandCases),
                         [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST(DcxSession, IsACommandOfItsOwnOnEitherBus)
{
    // ByType returns a reference, so the SetUseBus calls below act on the object the factory hands
    // out for type 6.
    CLiveData_EcuBase& dcx = CLiveData_EcuBase::ByType(6);
    dcx.SetUseBus(kBusSci);
    const std::unique_ptr<CToolCommand> session = dcx.CreateSessionCommand();
    // Over SCI the session command is a single packet write.
    EXPECT_EQ(DescribeCommand(session), "bus_write_packet packet=22000000");
    EXPECT_EQ(session->GetRetries(), 2);
    dcx.SetUseBus(kBusCan);
    // Switching the bus on the same object changes the packet of the next session command.
    EXPECT_EQ(DescribeCommand(dcx.CreateSessionCommand()), "bus_write_packet packet=1092");
    // Families 0 and 4 build no session command at all.
    EXPECT_EQ(CLiveData_EcuBase::ByType(0).CreateSessionCommand(), nullptr);
    EXPECT_EQ(CLiveData_EcuBase::ByType(4).CreateSessionCommand(), nullptr);
}

} // namespace

// Stream packets decoded per family against the families' packet layouts: values reach the
// right parameters at the running time, packets that are not data are ignored, and a packet
// is never read beyond its length.
#include "LiveTestSupport.h"
#include "TestSupport.h"
#include "data/LogData.h"

#include <gtest/gtest.h>

namespace {

// Values are expected in the order they are decoded; shortPackets counts packets too short for
// what they announce.
struct PacketCase
{
    const char* name;
    int ecuType;
    int bus;
    std::vector<TestParam> params;
    std::vector<LiveDataPacket> packets; // 100 ms apart unless a packet says otherwise
    std::vector<DecodedValue> values;
    uint64_t shortPackets;
};

// Each packet is 100 ms after the last, so the nth packet fed lands at n * 100.
const uint16_t kTick = 100;
// Analog input 0's address; an analog packet opens with these four bytes, then the value (0x0123
// below).
const uint32_t kAnalog0 = 0x4FFFFFFE;

// GmCanWholeFrame: after id 0xEF, bytes 1A F8 go to 0x0C, 7B to 0x05 and 2D to 0x0D, in listing
// order. Short frames are counted yet still advance time, so the 5-byte frame lands at 300. DCX
// CAN byte 0x0C reaches both PID 0x0C and the memory address ending in 0C; 0x0E matches nothing
// and is not short. An LD2 index beyond the list is ignored, not counted. A Ford 0x7F response is
// no data. The QBIC bytes 12 34 reach memory address 0x80001234. An idle 250 plus 100 gives 350.
const PacketCase kPacketCases[] = {
    {"GmCanWholeFrame",
     0,
     kBusCan,
     {Pid(0x0C, 2), Pid(0x0D, 1), Pid(0x05, 1)},
     {MakePacket(kTick, {0xEF, 0x1A, 0xF8, 0x7B, 0x2D, 0, 0, 0})},
     {{0x0C, 100, 0x1AF8, 2}, {0x05, 100, 0x7B, 1}, {0x0D, 100, 0x2D, 1}},
     0},
    {"GmCanSecondBankById",
     1,
     kBusCan,
     {Pid(0x01, 4), Pid(0x41, 4)},
     {MakePacket(kTick, {0xF0, 0x11, 0x22, 0x33, 0x44, 0, 0, 0}), MakePacket(kTick, {0xEF, 1, 2, 3, 4, 0, 0, 0})},
     {{0x01, 100, 0x11223344, 4}, {0x41, 200, 0x01020304, 4}},
     0},
    {"GmCanShortFrameIsDropped",
     0,
     kBusCan,
     {Pid(0x0C, 2), Pid(0x0D, 1), Pid(0x05, 1)},
     {MakePacket(kTick, {0xEF, 0x1A, 0xF8}), MakePacket(kTick, {}), MakePacket(kTick, {0xEF, 1, 2, 3, 4})},
     {{0x0C, 300, 0x0102, 2}, {0x05, 300, 0x03, 1}, {0x0D, 300, 0x04, 1}},
     2},
    {"GmCanIdsOutOfRange",
     0,
     kBusCan,
     {Pid(0x0C, 2)},
     {MakePacket(kTick, {0xFF, 1, 2, 0, 0, 0, 0, 0}), MakePacket(kTick, {0xEE, 1, 2, 0, 0, 0, 0, 0}),
      MakePacket(kTick, {0xF0, 1, 2, 0, 0, 0, 0, 0})},
     {},
     0},
    {"Class2PairAndMemoryAddressAlone",
     3,
     kBusClass2,
     {Pid(0x0C, 2), Dmr(0x80012345, 2), Pid(0x0F, 1), Pid(0x0D, 1)},
     {MakePacket(kTick, {0xFE, 0x12, 0x34, 0x56, 0x78, 0, 0}), MakePacket(kTick, {0xFD, 0x41, 0x42, 0, 0, 0, 0})},
     {{0x80012345, 100, 0x1234, 2}, {0x0D, 200, 0x41, 1}, {0x0F, 200, 0x42, 1}},
     0},
    {"Class2RefusedAndShort",
     3,
     kBusClass2,
     {Pid(0x0C, 2)},
     {MakePacket(kTick, {0xF6, 1, 2}), MakePacket(kTick, {0xFF, 1, 2}), MakePacket(kTick, {0xFE}),
      MakePacket(kTick, {0xFE, 1})},
     {},
     2},
    {"DcxCanAddressedToEveryMatch",
     6,
     kBusCan,
     {Pid(0x0C, 2), Dmr(0x8001000C, 2), Pid(0x0D, 1)},
     {MakePacket(kTick, {0x00, 0x0C, 0x1A, 0xF8}), MakePacket(kTick, {0x00, 0x0D, 0x2D}),
      MakePacket(kTick, {0x00, 0x0E, 0x99})},
     {{0x8001000C, 100, 0x1AF8, 2}, {0x0C, 100, 0x1AF8, 2}, {0x0D, 200, 0x2D, 1}},
     0},
    {"DcxCanShortValues",
     6,
     kBusCan,
     {Pid(0x0C, 2), Pid(0x0D, 1)},
     {MakePacket(kTick, {0x00, 0x0C, 0x1A}), MakePacket(kTick, {0x00}), MakePacket(kTick, {})},
     {},
     3},
    {"DcxSciBanks",
     6,
     kBusSci,
     {Pid(0x0C, 2), Pid(0x0D, 1)},
     {MakePacket(kTick, {0x01, 0x1A, 0xF8, 0x2D}), MakePacket(kTick, {0x01, 0x1A})},
     {{0x0C, 100, 0x1AF8, 2}, {0x0D, 100, 0x2D, 1}},
     1},
    {"Ld2SingleValues",
     4,
     kBusLd2,
     {Pid(0x0C, 2), Pid(0x0D, 1)},
     {MakePacket(kTick, {0x00, 0x1A, 0xF8}), MakePacket(kTick, {0x01, 0x2D}), MakePacket(kTick, {0x02, 0x11}),
      MakePacket(kTick, {0x00}), MakePacket(kTick, {})},
     {{0x0C, 100, 0x1AF8, 2}, {0x0D, 200, 0x2D, 1}},
     2},
    {"FordCanDataResponses",
     11,
     kBusCan,
     {Pid(0x0C, 2), Dmr(0x80001234, 1)},
     {MakePacket(kTick, {0x00, 0xE0, 0x01, 0x1A, 0xF8, 0x99, 0, 0}),
      MakePacket(kTick, {0x00, 0x7F, 0x01, 0x1A, 0xF8, 0x99, 0, 0}), MakePacket(kTick, {0x00, 0xE0, 0x01, 0x1A}),
      MakePacket(kTick, {0x00, 0xE0})},
     {{0x0C, 100, 0x1AF8, 2}, {0x80001234, 100, 0x99, 1}},
     2},
    {"FordQbicAddressed",
     17,
     kBusQbic,
     {Pid(0x0C, 2), Dmr(0x80001234, 1)},
     {MakePacket(kTick, {0x00, 0x0C, 0x1A, 0xF8}), MakePacket(kTick, {0x12, 0x34, 0x99})},
     {{0x0C, 100, 0x1AF8, 2}, {0x80001234, 200, 0x99, 1}},
     0},
    {"AnalogInputWhateverTheFamily",
     3,
     kBusClass2,
     {Pid(0x0C, 2), Analog(0)},
     {MakePacket(kTick, {0x4F, 0xFF, 0xFF, 0xFE, 0x01, 0x23})},
     {{kAnalog0, 100, 0x0123, 2}},
     0},
    {"IdlePacketsCarryOnlyTime",
     4,
     kBusLd2,
     {Pid(0x0C, 2)},
     {MakePacket(250, {}, kIdlePacketType), MakePacket(kTick, {0x00, 0x1A, 0xF8})},
     {{0x0C, 350, 0x1AF8, 2}},
     0},
};

class PacketDecoding : public testing::TestWithParam<PacketCase>
{
};

TEST_P(PacketDecoding, PutsValuesIntoTheirParameters)
{
    const PacketCase& c = GetParam();
    RecordingLiveData live(c.ecuType, c.bus);
    // Every parameter must find room, or the expected values would not follow.
    for (const TestParam& param : c.params)
        ASSERT_TRUE(live.Add(param));
    CLogData log;
    for (const LiveDataPacket& packet : c.packets)
        live.ProcessLiveDataStreamPacket(packet, true, log);
    EXPECT_EQ(live.values, c.values);
    EXPECT_EQ(live.GetShortPacketCount(), c.shortPackets);
}

INSTANTIATE_TEST_SUITE_P(Families, PacketDecoding, testing::ValuesIn(kPacketCases),
                         [](const testing::TestParamInfo<PacketCase>& info) { return info.param.name; });

// Bytes beyond a packet's length are stale: whatever they hold, they never become a value.
TEST(PacketDecodingStaleBytes, AreNeverRead)
{
    // Each family runs on its own bus; every length below what the family needs must be counted
    // short and give no value.
    for (const int ecuType : {0, 3, 4, 6, 11, 17}) {
        RecordingLiveData live(ecuType,
                               ecuType == 3    ? kBusClass2
                               : ecuType == 4  ? kBusLd2
                               : ecuType == 17 ? kBusQbic
                                               : kBusCan,
                               {Pid(0x0C, 2)});
        CLogData log;
        // An LD2 packet of two bytes is whole: an index and a 1-byte value.
        const uint8_t lengths = ecuType == 4 ? 2 : 3;
        for (uint8_t length = 0; length < lengths; ++length) {
            LiveDataPacket packet = MakePacket(kTick, {});
            // The whole buffer is filled so that a read past the length would find bytes that
            // decode.
            for (size_t i = 0; i < kPacketDataSize; ++i)
                packet.data[i] = i == 0 ? 0x00 : 0xEF; // a full bank packet of GM CAN, were it read
            // The first byte is the id each family would decode: 0xEF for GM CAN, 0xFE for Class
            // 2, 0x00 otherwise; the second is 0xE0 for Ford CAN's data response, else PID 0x0C.
            packet.data[0] = ecuType == 0 ? 0xEF : ecuType == 3 ? 0xFE : 0x00;
            packet.data[1] = ecuType == 11 ? 0xE0 : 0x0C;
            packet.length = length;
            live.ProcessLiveDataStreamPacket(packet, false, log);
        }
        EXPECT_TRUE(live.values.empty()) << ecuType << ": " << testing::PrintToString(live.values);
        // Every packet fed here must have been counted short.
        EXPECT_EQ(live.GetShortPacketCount(), lengths) << ecuType;
    }
}

// A packet of any length, with any bytes, decodes without a read beyond the packet (the
// sanitizers watch) and without a value of more bytes than were there.
TEST(PacketDecodingGarbage, NeverGivesMoreBytesThanThePacketHas)
{
    for (const int ecuType : {0, 1, 3, 4, 6, 11, 17}) {
        RecordingLiveData live(ecuType, kBusCan);
        // Family 3 moves to Class 2 after construction; the other families stay on CAN.
        if (ecuType == 3)
            live.SetBus(kBusClass2);
        // Sizes follow pid % 3 + 1: 2, 3, 1, 2, 3, 1 bytes for PIDs 1 to 6.
        for (uint32_t pid = 1; pid <= 6; ++pid)
            live.Add(Pid(pid, static_cast<uint8_t>(pid % 3 + 1)));
        CLogData log;
        // A fixed seed gives the same packets each run; the classic rand multiplier and increment
        // are used, taking upper bits because the low bits of such a generator repeat quickly.
        uint32_t seed = 7;
        for (int n = 0; n < 2000; ++n) {
            LiveDataPacket packet;
            seed = seed * 1103515245u + 12345u;
            packet.type = static_cast<uint8_t>(seed >> 24);
            // The length is random from 0 to 255, unrelated to the data, so the decoder must go by
            // the length alone.
            packet.length = static_cast<uint8_t>(seed >> 16);
            for (size_t i = 0; i < kPacketDataSize; ++i) {
                seed = seed * 1103515245u + 12345u;
                packet.data[i] = static_cast<uint8_t>(seed >> 16);
            }
            const size_t before = live.values.size();
            live.ProcessLiveDataStreamPacket(packet, true, log);
            // Only the values added by this packet are checked: none may carry more bytes than the
            // packet's length.
            for (size_t v = before; v < live.values.size(); ++v)
                EXPECT_LE(live.values[v].count, packet.length) << ecuType;
        }
    }
}

TEST(PacketDecodingTime, RunsOnFromTheStreamStart)
{
    RecordingLiveData live(4, kBusLd2, {Pid(0x0C, 2)});
    CLogData log;
    // An idle delta of 0xFFFF plus 1 gives 0x10000, so the running time goes past 16 bits;
    // StartStreaming resets it to 0.
    live.ProcessLiveDataStreamPacket(MakePacket(0xFFFF, {}, kIdlePacketType), true, log);
    live.ProcessLiveDataStreamPacket(MakePacket(1, {0x00, 1, 2}), true, log);
    EXPECT_EQ(live.GetRunningTime(), 0x10000u);
    live.StartStreaming();
    EXPECT_EQ(live.GetRunningTime(), 0u);
}

} // namespace

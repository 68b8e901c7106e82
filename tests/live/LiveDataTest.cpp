// The document's live-data engine without a tuner: decoded values land in the log's channels
// on the legacy bus, recorded or only shown, and nothing is queued without a thread.
#include "live/LiveData.h"
#include "LiveTestSupport.h"
#include "data/LogData.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecord.h"

#include <gtest/gtest.h>

namespace {

class LiveDataTest : public testing::Test
{
protected:
    // On LD2 the 2-byte PID 0x0C is listed before 0x0D, so index byte 0 means 0x0C and index byte
    // 1 means 0x0D, as the feeds below use.
    LiveDataTest()
    {
        live.SetVehicleType(1, 5, 4); // LD2: one packet, values by index
        live.SetUseBus("LD2");
        EXPECT_TRUE(live.AddParam(MakeAddress(Pid(0x0C, 2)).get(), 2));
        EXPECT_TRUE(live.AddParam(MakeAddress(Pid(0x0D, 1)).get(), 1));
    }

    void Feed(uint16_t delta, std::initializer_list<uint8_t> data, bool liveOnly)
    {
        live.ProcessLiveDataStreamPacket(MakePacket(delta, data), liveOnly, log);
    }

    // Lookup finds PID 0x0C under size 1 although it was added with 2 bytes, as these tests rely
    // on.
    CParamDescriptor* Channel(uint32_t pid) const { return log.FindParam(*MakeAddress(Pid(pid, 1))); }

    // Gives 0 when the log has no legacy bus entry yet.
    size_t LegacyCount() const
    {
        const auto legacy = log.GetBusChannels().find(CLogData::kLegacyBus);
        return legacy == log.GetBusChannels().end() ? 0 : legacy->second.size();
    }

    CLogData log;
    CLiveData live;
};

TEST_F(LiveDataTest, RecordedValuesGoToTheirChannelsOnTheLegacyBus)
{
    // Packet times add up: 100, 200, 300, so the second sample of 0x0C is at 300.
    Feed(100, {0x00, 0x1A, 0xF8}, false);
    Feed(100, {0x01, 0x2D}, false);
    Feed(100, {0x00, 0x1B, 0x00}, false);
    ASSERT_NE(Channel(0x0C), nullptr);
    ASSERT_NE(Channel(0x0D), nullptr);
    EXPECT_EQ(log.GetChannelCount(), 2);
    EXPECT_EQ(LegacyCount(), 2u) << "each channel joins once";
    EXPECT_EQ(Channel(0x0C)->GetCount(), 2);
    EXPECT_EQ(Channel(0x0C)->GetSample(1).GetTime(), 300u);
    EXPECT_EQ(Channel(0x0C)->GetSample(1).GetRawValue(), 0x1B00u);
    EXPECT_EQ(Channel(0x0D)->GetSample(0).GetRawValue(), 0x2Du);
}

TEST_F(LiveDataTest, ShownValuesAreNotStored)
{
    // A value that is only shown is not stored; the channel holds it as pending and still joins
    // the legacy bus.
    Feed(100, {0x00, 0x1A, 0xF8}, true);
    ASSERT_NE(Channel(0x0C), nullptr);
    EXPECT_EQ(Channel(0x0C)->GetCount(), 0);
    EXPECT_EQ(Channel(0x0C)->GetPendingSample().GetRawValue(), 0x1AF8u);
    EXPECT_EQ(LegacyCount(), 1u);
}

TEST_F(LiveDataTest, FindsItsChannelsAgainAfterTheLogOrTheListChanged)
{
    Feed(100, {0x00, 0x1A, 0xF8}, false);
    // After RemoveAll the next value makes a fresh channel, with a count of 1.
    log.RemoveAll();
    Feed(100, {0x00, 0x1B, 0x00}, false);
    ASSERT_NE(Channel(0x0C), nullptr);
    EXPECT_EQ(Channel(0x0C)->GetCount(), 1) << "a channel of the new recording";
    EXPECT_EQ(LegacyCount(), 1u);

    // A reordered list reuses the existing channel: its count reaches 2 and the bus entry is not
    // duplicated.
    live.ClearParams();
    EXPECT_TRUE(live.AddParam(MakeAddress(Pid(0x0D, 1)).get(), 1));
    EXPECT_TRUE(live.AddParam(MakeAddress(Pid(0x0C, 2)).get(), 2));
    Feed(100, {0x00, 0x1C, 0x00}, false);
    EXPECT_EQ(log.GetChannelCount(), 1);
    EXPECT_EQ(Channel(0x0C)->GetCount(), 2);
    EXPECT_EQ(LegacyCount(), 1u) << "already on the bus";

    // A second log gets its own channel, and the first log gains none for 0x0D.
    CLogData other;
    live.ProcessLiveDataStreamPacket(MakePacket(100, {0x01, 0x2D}), false, other);
    EXPECT_EQ(other.GetChannelCount(), 1);
    EXPECT_EQ(Channel(0x0D), nullptr) << "each log gets its own channels";
}

TEST_F(LiveDataTest, NothingIsQueuedWithoutAThread)
{
    // Without the send thread, filters are refused and sends return 0, yet StartStreaming still
    // returns true.
    EXPECT_FALSE(live.SendBusFilter(0x8025, 32822, 0));
    EXPECT_EQ(live.SendCommand(live.BuildClearStreamingCommand(), LiveSend::Request), 0);
    EXPECT_FALSE(live.ProcessPendingPackets(log, false));
    live.StopStreaming(log, false);
    EXPECT_EQ(live.SendPidSupportedQueries(true), 0) << "no vehicle, no records";
    EXPECT_TRUE(live.StartStreaming()) << "started, though nothing was queued";
}

TEST_F(LiveDataTest, NamesAParameterByItsRecord)
{
    CPidRecord record;
    record.SetAcronym("RPM");
    std::unique_ptr<CParamAddressBase> address = MakeAddress(Pid(0x0C, 2));
    EXPECT_EQ(live.GetParamText(*address), "");
    address->SetPidRecord(&record);
    EXPECT_EQ(live.GetParamText(*address), "RPM");
}

} // namespace

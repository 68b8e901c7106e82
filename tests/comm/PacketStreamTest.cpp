#include "TestSupport.h"
#include "comm/FileInStream.h"
#include "comm/PacketInStream.h"
#include "comm/PacketList.h"
#include "comm/RslipContext.h"
#include "util/FileException.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct PacketStreamTest : ::testing::Test
{
    PacketStreamTest() { stream.Open(); }

    int Feed(const std::vector<uint8_t>& bytes) { return stream.ConsumeData(bytes.data(), bytes.size()); }

    std::vector<LiveDataPacket> Drain()
    {
        std::vector<LiveDataPacket> packets;
        LiveDataPacket packet;
        while (packets.size() < 1000 && list.Pop(packet))
            packets.push_back(packet);
        return packets;
    }

    int notifications = 0;
    int idleReports = 0;
    PacketList list{[this] { ++notifications; }, [this] { ++idleReports; }};
    rslip_context link;
    CPacketInStream stream{&list, &link};
};

TEST_F(PacketStreamTest, CutsTheStreamIntoPackets)
{
    EXPECT_EQ(Feed({0x01, 0x00, 0x10, 0x02, 0xAB, 0xCD, 0x02, 0x00, 0x05, 0x00}), 0);
    EXPECT_EQ(notifications, 1);
    const std::vector<LiveDataPacket> packets = Drain();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].type, 1);
    EXPECT_EQ(packets[0].ReadTimeDelta(), 0x10);
    ASSERT_EQ(packets[0].length, 2);
    EXPECT_EQ(packets[0].data[0], 0xAB);
    EXPECT_EQ(packets[0].data[1], 0xCD);
    EXPECT_EQ(packets[1].type, 2);
    EXPECT_EQ(packets[1].ReadTimeDelta(), 5);
    EXPECT_EQ(packets[1].length, 0);
    EXPECT_EQ(DumpPacket(packets[0]), "CMD[ 01 ] diff[ 0010 ] len[ 02 ] AB CD  ");
    EXPECT_EQ(stream.GetByteTotal(), 10u);
}

TEST_F(PacketStreamTest, CompletesAPacketSplitAcrossChunks)
{
    Feed({0x01, 0x00, 0x01, 0x03, 0x11});
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(list.IsEmpty());
    Feed({0x22, 0x33});
    EXPECT_EQ(notifications, 1);
    const std::vector<LiveDataPacket> packets = Drain();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].data[2], 0x33);
}

TEST_F(PacketStreamTest, ThreeIdlePacketsInARowHaltTheStream)
{
    const std::vector<uint8_t> idle = {0xAA, 0x00, 0x05, 0x00};
    Feed(idle);
    Feed(idle);
    Feed({0x01, 0x00, 0x05, 0x00}); // data in between starts the count again
    Feed(idle);
    Feed(idle);
    EXPECT_FALSE(stream.IsIdle());
    EXPECT_FALSE(link.halt);
    Feed(idle);
    EXPECT_TRUE(stream.IsIdle());
    EXPECT_TRUE(link.halt);
    EXPECT_EQ(idleReports, 1);
    Feed(idle);
    EXPECT_EQ(idleReports, 2);
}

TEST_F(PacketStreamTest, PopOnAnEmptyListLeavesTheRecordAlone)
{
    LiveDataPacket packet;
    packet.type = 0x42;
    EXPECT_FALSE(list.Pop(packet));
    EXPECT_EQ(packet.type, 0x42);
    packet.Clear();
    EXPECT_EQ(packet.type, kClearedPacketType);
}

TEST_F(PacketStreamTest, TakeAllHandsOverEveryPacketInOrderAndEmptiesTheList)
{
    std::deque<LiveDataPacket> taken(2); // what the taker held before is replaced
    EXPECT_FALSE(list.TakeAll(taken));
    EXPECT_TRUE(taken.empty());
    Feed({0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x01, 0x00, 0x03, 0x00, 0x01, 0x00});
    ASSERT_TRUE(list.TakeAll(taken));
    ASSERT_EQ(taken.size(), 3u);
    for (size_t n = 0; n < taken.size(); ++n)
        EXPECT_EQ(taken[n].type, n + 1);
    EXPECT_TRUE(list.IsEmpty());
    Feed({0x04, 0x00, 0x01, 0x00});
    ASSERT_TRUE(list.TakeAll(taken));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].type, 4);
}

TEST_F(PacketStreamTest, ReopeningDiscardsPacketsNotTakenYet)
{
    Feed({0x01, 0x00, 0x01, 0x00, 0x01, 0x00}); // one packet and a partial one
    ASSERT_FALSE(list.IsEmpty());
    stream.Open();
    EXPECT_TRUE(list.IsEmpty());
    Feed({0x02, 0x00, 0x01, 0x00});
    const std::vector<LiveDataPacket> packets = Drain();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].type, 2);
}

// A UI that stops taking packets cannot make the list grow without end.
TEST(PacketList, DropsNewPacketsBeyondItsCapacity)
{
    CapturedLog log;
    PacketList list({}, {}, 3);
    LiveDataPacket packet;
    for (int n = 0; n < 5; ++n) {
        packet.type = static_cast<uint8_t>(n);
        EXPECT_EQ(list.Push(packet), n < 3);
    }
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetDroppedCount(), 2u);
    EXPECT_EQ(log.Lines().size(), 1u);
    ASSERT_TRUE(list.Pop(packet));
    EXPECT_EQ(packet.type, 0);
}

TEST(PacketInStream, WithoutAListRefusesData)
{
    CapturedLog log;
    CPacketInStream stream(nullptr, nullptr);
    EXPECT_FALSE(stream.Open());
    const uint8_t byte = 1;
    EXPECT_EQ(stream.ConsumeData(&byte, 1), -1);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(stream.IsPacketStream());
    EXPECT_EQ(stream.GetByteLimit(), UINT64_MAX);
}

// The payload goes to a file beside the target, which takes the target's place only when the
// stream is committed; otherwise the file that was there stays, and no other file is left.
TEST(FileInStream, WritesThePayloadToItsFileOnlyWhenCommitted)
{
    struct Case
    {
        const char* what;
        const char* previous; // the file before; none when null
        bool commit;
        const char* expected; // the file after; none when null
    };
    const std::string payload = "SIMPLEPACBEGI2";
    const Case cases[] = {
        {"a new file", nullptr, true, "SIMPLEPACBEGI2"},
        {"a replaced file", "the previous log", true, "SIMPLEPACBEGI2"},
        {"a failed download", "the previous log", false, "the previous log"},
        {"a failed first download", nullptr, false, nullptr},
    };
    for (const Case& test : cases) {
        ScopedTempDir folder;
        const std::string path = folder.Path() + "/download.log";
        if (test.previous)
            std::ofstream(path, std::ios::binary) << test.previous;
        CFileInStream stream(path);
        ASSERT_TRUE(stream.Open()) << test.what;
        stream.ConsumeData(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
        if (test.commit)
            stream.Commit();
        stream.Close();
        EXPECT_EQ(stream.GetByteTotal(), payload.size()) << test.what;
        EXPECT_FALSE(stream.IsPacketStream());
        if (!test.expected) {
            EXPECT_TRUE(FileNamesIn(folder.Path()).empty()) << test.what;
            continue;
        }
        EXPECT_EQ(FileNamesIn(folder.Path()), std::vector<std::string>{"download.log"}) << test.what;
        EXPECT_EQ(ReadFileBytes(path), test.expected) << test.what;
    }
}

TEST(FileInStream, AFileThatCannotBeCreatedThrowsAndMisuseIsLogged)
{
    CapturedLog log;
    CFileInStream stream("/nonexistent-folder/download.log");
    EXPECT_THROW(stream.Open(), CFileException);
    const uint8_t byte = 1;
    EXPECT_EQ(stream.ConsumeData(&byte, 1), 0);
    stream.Commit();
    stream.Close();
    EXPECT_EQ(log.Lines().size(), 3u);
}

} // namespace

#include "QuickDriverTimings.h"
#include "ToolLine.h"
#include "comm/KelsaDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

class SerialDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.IsOpen());
        ASSERT_EQ(driver.Open(), 0);
    }

    CToolLine line;
    CBufferedSerialDriver driver{line.GetPortPath(), true, QuickDriverTimings()};
};

TEST_F(SerialDriverTest, MovesBytesBothWaysThroughTheIoThread)
{
    EXPECT_TRUE(driver.IsOpen());
    EXPECT_EQ(driver.GetBaud(), 115200);
    std::vector<uint8_t> out(5000);
    for (size_t n = 0; n < out.size(); ++n)
        out[n] = static_cast<uint8_t>(n * 7);
    ASSERT_EQ(driver.Write(out.data(), out.size()), 0);
    ASSERT_EQ(driver.WriteByte(0x13), 0);
    out.push_back(0x13);
    EXPECT_EQ(line.ReadUpTo(out.size(), 1000), out);

    ASSERT_TRUE(line.Write(out.data(), out.size()));
    std::vector<uint8_t> in(out.size());
    ASSERT_EQ(driver.Read(in.data(), in.size(), 1000), 0);
    EXPECT_EQ(in, out);
}

TEST_F(SerialDriverTest, ReadByteFailsOnASilentLine)
{
    uint8_t byte = 0;
    EXPECT_EQ(driver.ReadByte(byte, 30), -1);
    EXPECT_EQ(driver.ReadByte(byte, 0), -1);
}

TEST_F(SerialDriverTest, FlushReturnsWhenQueuedBytesHaveLeft)
{
    const std::vector<uint8_t> bytes(100, 0x55);
    ASSERT_EQ(driver.Write(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(driver.Flush(), 0);
    EXPECT_EQ(line.ReadUpTo(bytes.size(), 1000).size(), bytes.size());
}

// Clearing drops what already reached the ring; bytes still on their way through the pty are
// not the driver's yet, so the test waits until the I/O thread has delivered all of them.
bool ReceivedCountReaches(const CBufferedSerialDriver& driver, int count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (driver.GetReceivedCount() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST_F(SerialDriverTest, ClearRxAndPurgeDropReceivedBytes)
{
    const uint8_t stale[] = {1, 2, 3};
    line.Write(stale, sizeof stale);
    uint8_t byte = 0;
    ASSERT_EQ(driver.ReadByte(byte, 1000), 0);
    ASSERT_TRUE(ReceivedCountReaches(driver, 2));
    driver.ClearRx();
    EXPECT_EQ(driver.GetReceivedCount(), 0);
    EXPECT_EQ(driver.ReadByte(byte, 20), -1);

    line.Write(stale, sizeof stale);
    ASSERT_TRUE(ReceivedCountReaches(driver, 3));
    driver.Purge();
    EXPECT_TRUE(driver.WasPurged());
    EXPECT_EQ(driver.ReadByte(byte, 20), -1);
}

// A line that never drains: the transmit ring fills and a write gives up after the driver's
// patience; closing ends the port write the I/O thread is stuck in.
TEST(SerialDriver, WriteGivesUpWhenTheLineNeverDrains)
{
    CToolLine line;
    SerialDriverTimings timings = QuickDriverTimings();
    timings.queueGiveUpMs = 50;
    CBufferedSerialDriver driver(line.GetPortPath(), true, timings);
    ASSERT_EQ(driver.Open(), 0);
    const std::vector<uint8_t> bytes(256 * 1024, 0x42);
    EXPECT_EQ(driver.Write(bytes.data(), bytes.size()), -1);
    // A slow I/O thread may still move bytes on while the line takes them: a byte more may
    // find room for a while, but never for long.
    int result = 0;
    for (size_t sent = 0; sent < bytes.size() && result == 0; ++sent)
        result = driver.WriteByte(0x42);
    EXPECT_EQ(result, -1);
    auto closing = std::async(std::launch::async, [&driver] { driver.Close(); });
    ASSERT_EQ(closing.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(driver.IsOpen());
}

// The owner closes the driver while the communications thread waits for a byte: the wait
// ends, nothing is freed under it.
TEST_F(SerialDriverTest, CloseWhileAnotherThreadReads)
{
    std::atomic<bool> waiting{false};
    auto reader = std::async(std::launch::async, [this, &waiting] {
        waiting = true;
        uint8_t byte = 0;
        return driver.ReadByte(byte, 60000);
    });
    while (!waiting)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    driver.Close();
    EXPECT_EQ(driver.GetState(), CDriver::LinkIdle);
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(reader.get(), -1);
    EXPECT_EQ(driver.Open(), -1); // a closed driver is replaced, not reopened
}

TEST_F(SerialDriverTest, InterruptCheckEndsAWaitAtOnce)
{
    std::atomic<bool> interrupted{false};
    driver.SetInterruptCheck([&interrupted] { return interrupted.load(); });
    auto reader = std::async(std::launch::async, [this] {
        uint8_t byte = 0;
        return driver.ReadByte(byte, 60000);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    interrupted = true;
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(reader.get(), -1);
}

// The far end of the line closes (the tuner's program ended, the device was unplugged): a read
// that waits ends at once whatever its patience, every later read and write fails at once, and
// the driver reads as closed. A line that is only silent keeps its reader waiting.
TEST(SerialDriver, AHungUpLineEndsEveryWaitButASilentOneDoesNot)
{
    for (const bool hangUp : {false, true}) {
        SCOPED_TRACE(hangUp ? "hung up" : "silent");
        CToolLine line;
        CBufferedSerialDriver driver(line.GetPortPath(), true, QuickDriverTimings());
        ASSERT_EQ(driver.Open(), 0);
        auto reader = std::async(std::launch::async, [&driver] {
            uint8_t byte = 0;
            return driver.ReadByte(byte, 600000);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (hangUp)
            line.Close();
        // A read that has to end must end long before its ten minutes; one that must go on
        // cannot have ended, however loaded the machine.
        const auto wait = hangUp ? std::chrono::milliseconds(10000) : std::chrono::milliseconds(100);
        EXPECT_EQ(reader.wait_for(wait) == std::future_status::ready, hangUp);
        EXPECT_EQ(driver.IsOpen(), !hangUp);
        EXPECT_EQ(driver.WriteByte(0x5A) == 0, !hangUp);
        driver.Close();
        ASSERT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(reader.get(), -1);
    }
}

TEST(SerialDriver, OpeningAMissingPortFailsWithLinkIdle)
{
    CBufferedSerialDriver driver("/dev/velmora-no-such-port", false, QuickDriverTimings());
    EXPECT_EQ(driver.GetBaud(), 57600);
    EXPECT_EQ(driver.Open(), -1);
    EXPECT_EQ(driver.GetState(), CDriver::LinkIdle);
    EXPECT_FALSE(driver.IsOpen());
}

// The USB unit answers more slowly: its reads wait longer than the time-out they are given.
TEST(SerialDriver, KelsaDriverWaitsLonger)
{
    CToolLine line;
    CBufferedSerialDriver serial(line.GetPortPath(), true, QuickDriverTimings());
    ASSERT_EQ(serial.Open(), 0);
    auto lateByte = [&line] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        line.WriteByte(0x47);
    };
    std::thread late(lateByte);
    uint8_t byte = 0;
    EXPECT_EQ(serial.ReadByte(byte, 20), -1);
    late.join();
    serial.Close();

    CKelsaDriver kelsa(line.GetPortPath(), true, QuickDriverTimings(), 3000);
    ASSERT_EQ(kelsa.Open(), 0);
    kelsa.ClearRx();
    std::thread lateAgain(lateByte);
    EXPECT_EQ(kelsa.ReadByte(byte, 20), 0);
    EXPECT_EQ(byte, 0x47);
    lateAgain.join();
}

} // namespace

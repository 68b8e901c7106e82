#include "comm/SerialComm.h"
#include "ToolLine.h"

#include <gtest/gtest.h>

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

namespace {

// The port's settings as the system holds them, read through the line's own descriptor of the
// port: the program holds the port exclusively, so no one but root may open it again.
termios SettingsOf(const CToolLine& line)
{
    termios settings{};
    EXPECT_EQ(::tcgetattr(line.GetPortDescriptor(), &settings), 0) << std::strerror(errno);
    return settings;
}

void SetHardwareFlowControl(const CToolLine& line, bool on)
{
    termios settings = SettingsOf(line);
    if (on)
        settings.c_cflag |= CRTSCTS;
    else
        settings.c_cflag &= ~CRTSCTS;
    EXPECT_EQ(::tcsetattr(line.GetPortDescriptor(), TCSANOW, &settings), 0) << std::strerror(errno);
}

class SerialCommTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.IsOpen());
        ASSERT_TRUE(port.Open(line.GetPortPath()));
    }

    CToolLine line;
    CSerialComm port;
};

TEST_F(SerialCommTest, SetsRawEightBitsWithoutSoftwareFlowControl)
{
    ASSERT_TRUE(port.Init(57600, 100));
    const termios settings = SettingsOf(line);
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | IXANY | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(settings.c_oflag & OPOST, 0u);
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B57600));
    ASSERT_TRUE(port.SetBaud(115200));
    const termios fast = SettingsOf(line);
    EXPECT_EQ(cfgetispeed(&fast), static_cast<speed_t>(B115200));
    EXPECT_FALSE(port.SetBaud(12345));
}

TEST_F(SerialCommTest, LeavesHardwareFlowControlAsThePortHasIt)
{
    for (const bool on : {true, false}) {
        SetHardwareFlowControl(line, on);
        ASSERT_EQ((SettingsOf(line).c_cflag & CRTSCTS) != 0, on);
        ASSERT_TRUE(port.SetBaud(57600));
        EXPECT_EQ((SettingsOf(line).c_cflag & CRTSCTS) != 0, on);
    }
}

// XOFF is the frame delimiter and XON starts the legacy handshake: both must pass, as must
// line ends, which cooked terminals translate.
TEST_F(SerialCommTest, FlowControlAndLineEndBytesPassUnchanged)
{
    ASSERT_TRUE(port.Init(115200, 200));
    const std::vector<uint8_t> bytes = {0x13, 0x11, 0x0A, 0x0D, 0x34, 0x00, 0xFF, 0x03, 0x1A, 0x7F};
    ASSERT_TRUE(port.Write(bytes.data(), bytes.size()));
    EXPECT_EQ(line.ReadUpTo(bytes.size(), 1000), bytes);

    ASSERT_TRUE(line.Write(bytes.data(), bytes.size()));
    std::vector<uint8_t> received(bytes.size());
    size_t got = 0;
    for (int tries = 0; tries < 20 && got < bytes.size(); ++tries)
        got += port.Read(received.data() + got, bytes.size() - got);
    EXPECT_EQ(received, bytes);
}

TEST_F(SerialCommTest, IsExclusiveUntilClosed)
{
    CSerialComm second;
    EXPECT_FALSE(second.Open(line.GetPortPath()));
    EXPECT_EQ(second.GetLastError(), EBUSY);
    port.Close();
    EXPECT_TRUE(second.Open(line.GetPortPath()));
    // Closing gives the port back for the next driver.
    second.Close();
    EXPECT_TRUE(port.Open(line.GetPortPath()));
}

TEST(SerialComm, RefusesMissingDevicesAndFilesThatAreNoTerminal)
{
    CSerialComm port;
    EXPECT_FALSE(port.Open("/dev/velmora-no-such-port"));
    EXPECT_EQ(port.GetLastError(), ENOENT);
    EXPECT_FALSE(port.Open("/dev/null"));
    EXPECT_FALSE(port.IsOpen());
    uint8_t byte = 0;
    EXPECT_EQ(port.Read(&byte, 1), 0u);
    EXPECT_FALSE(port.Write(&byte, 1));
    EXPECT_FALSE(port.SetBaud(57600));
}

TEST_F(SerialCommTest, ReadReturnsWhatArrivedBeforeTheTimeout)
{
    ASSERT_TRUE(port.Init(115200, 50));
    uint8_t buffer[16] = {};
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);
    const uint8_t three[] = {1, 2, 3};
    line.Write(three, sizeof three);
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(buffer[2], 3);
}

TEST_F(SerialCommTest, PurgeDropsWhatWasReceived)
{
    ASSERT_TRUE(port.Init(115200, 50));
    const uint8_t stale[] = {9, 9, 9};
    line.Write(stale, sizeof stale);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(port.Purge(CSerialComm::PurgeRxAbort | CSerialComm::PurgeRxClear));
    uint8_t buffer[4] = {};
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);
}

// The owner may close the port while the I/O thread waits in a long read: the read ends at
// once and the port is closed behind it. A Wake ends the wait too, and leaves the port open.
TEST_F(SerialCommTest, CloseOrWakeEndsAReadInProgress)
{
    for (const bool closing : {false, true}) {
        ASSERT_TRUE(port.Init(115200, 60000));
        auto reader = std::async(std::launch::async, [this] {
            uint8_t buffer[8];
            return port.Read(buffer, sizeof buffer);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (closing)
            port.Close();
        else
            port.Wake();
        ASSERT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(reader.get(), 0u);
        EXPECT_EQ(port.IsOpen(), !closing);
    }
}

} // namespace

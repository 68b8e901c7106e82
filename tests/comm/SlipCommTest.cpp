/*
 * Exercises CSlipComm, the program's end of the framed link, against the tuner's framing (rslip_rx
 * and rslip_tx) running on a second thread over two in-memory ByteLines. The fixture builds the
 * link on a CLineDriver that reads toProgram and writes toTool. ToolReceives or ToolSends attaches
 * a sink or source to the tuner's stream and starts the tuner's side asynchronously. The test then
 * calls TransmitXml or ReceiveXml and joins the future. A message is XML text, optionally followed
 * by a zero byte and a binary payload. The tests cover how that split reaches the streams, length
 * limits, aborts and closes from other threads.
 */
#include "comm/SlipComm.h"
#include "LineDriver.h"
#include "TestSupport.h"
#include "comm/FileInStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

namespace {

// Every third byte is 0x13 and other multiples of five are zero, so the payload itself holds zero
// bytes. For example n=0 gives 0x13, n=5 gives 0 and n=1 gives 31. Only the first zero of a
// message may split text from payload.
std::vector<uint8_t> PayloadOf(size_t length)
{
    std::vector<uint8_t> payload(length);
    for (size_t n = 0; n < length; ++n)
        payload[n] = static_cast<uint8_t>(n % 3 == 0 ? 0x13 : n % 5 == 0 ? 0 : n * 31);
    return payload;
}

// For example, text "ab" with a two-byte payload gives five bytes: 'a', 'b', 0 and the two payload
// bytes.
std::vector<uint8_t> MessageOf(const std::string& text, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> message(text.begin(), text.end());
    message.push_back(0);
    message.insert(message.end(), payload.begin(), payload.end());
    return message;
}

// The program's link over in-memory lines; the tuner's end runs the framing on its own thread.
class SlipCommTest : public ::testing::Test
{
protected:
    SlipCommTest()
    {
        // The tuner's end gets a short byte time-out and two tries per chunk, so cases that must
        // fail end quickly.
        tool.context.settings.byte_timeout_ms = 250;
        tool.context.settings.tries_per_chunk = 2;
        // The fixture opens its link here. Tests that need other settings or limits replace it
        // through MakeLink.
        link = MakeLink(QuickSettings(), LinkLimits());
    }

    static rslip_settings QuickSettings()
    {
        rslip_settings settings;
        settings.byte_timeout_ms = 250;
        // Two receiver failures end a reception, keeping failing cases short on the program's side
        // too.
        settings.receiver_failure_limit = 2;
        return settings;
    }

    std::unique_ptr<CSlipComm> MakeLink(const rslip_settings& settings, const LinkLimits& limits)
    {
        // CLineDriver takes the line it reads from first, so the link reads toProgram and writes
        // toTool, the reverse of the tuner's LinkEnd.
        auto made = std::make_unique<CSlipComm>(TestSecret(), std::make_unique<CLineDriver>(toProgram, toTool),
                                                settings, limits);
        EXPECT_EQ(made->Open(), 0);
        return made;
    }

    // The tuner receives one message.
    std::future<int> ToolReceives()
    {
        // The sink is attached before the thread starts, so nothing rslip_rx delivers can miss it.
        sink.Attach(&toolStream);
        return std::async(std::launch::async, [this] { return rslip_rx(&toolStream, &tool.context); });
    }
    // The tuner sends one message.
    std::future<int> ToolSends(std::vector<uint8_t> message)
    {
        // The message is in place before the source is attached and rslip_tx starts reading it.
        source.message = std::move(message);
        source.Attach(&toolStream);
        return std::async(std::launch::async, [this] { return rslip_tx(&toolStream, &tool.context); });
    }

    ByteLine toTool;
    ByteLine toProgram;
    LinkEnd tool{toTool, toProgram};
    // The sink and the source share this one stream. Each test attaches only one of them.
    rslip_stream toolStream;
    MessageSink sink;
    MessageSource source;
    std::unique_ptr<CSlipComm> link;
};

TEST_F(SlipCommTest, SendsARequestAsItsTextAlone)
{
    const std::string request(50, 'r');
    auto received = ToolReceives();
    EXPECT_EQ(link->TransmitXml(request, nullptr), 0);
    EXPECT_EQ(received.get(), 0);
    EXPECT_EQ(sink.message, Bytes(request));
    // Without an out-stream the text goes out alone, as one piece at offset 0 of length 50, with
    // no zero byte after it.
    EXPECT_EQ(sink.pieces, (std::vector<MessageSink::Piece>{{0, 50}}));
    EXPECT_TRUE(link->GetXmlText().empty());
}

TEST_F(SlipCommTest, SendsTheOutStreamAfterAZeroByte)
{
    const std::string request = "<ravl_rpc seq='1'/>";
    const std::vector<uint8_t> payload = PayloadOf(10000);
    CMemoryOutStream out(payload);
    auto received = ToolReceives();
    EXPECT_EQ(link->TransmitXml(request, &out), 0);
    EXPECT_EQ(received.get(), 0);
    EXPECT_EQ(sink.message, MessageOf(request, payload));
    // The out-stream is opened and closed exactly once per transmission, and every payload byte is
    // counted as sent.
    EXPECT_EQ(out.opens, 1);
    EXPECT_EQ(out.closes, 1);
    EXPECT_EQ(link->GetSentPayloadCount(), payload.size());
}

TEST_F(SlipCommTest, DeliversTextAndPayloadAcrossChunkBorders)
{
    const std::string reply = "<ravl_rpc seq='1'><ravl_rpc_response status='Success'/></ravl_rpc>";
    // 10000 bytes of payload span several chunks, so text and payload must be joined back across
    // chunk borders.
    const std::vector<uint8_t> payload = PayloadOf(10000);
    auto sent = ToolSends(MessageOf(reply, payload));
    CMemoryInStream in;
    std::string text;
    EXPECT_EQ(link->ReceiveXml(text, &in), 0);
    EXPECT_EQ(sent.get(), 0);
    EXPECT_EQ(text, reply);
    EXPECT_EQ(in.bytes, payload);
    EXPECT_TRUE(link->IsPayloadStarted());
    EXPECT_EQ(link->GetReceivedPayloadCount(), payload.size());
    EXPECT_EQ(in.closes, 1);
}

TEST_F(SlipCommTest, WithoutAnInStreamKeepsTheTextAndDropsThePayload)
{
    // With no in-stream the payload bytes are still read off the line, so the tuner's send
    // completes with 0.
    auto sent = ToolSends(MessageOf("<ravl_rpc seq='2'/>", PayloadOf(3000)));
    std::string text;
    EXPECT_EQ(link->ReceiveXml(text, nullptr), 0);
    EXPECT_EQ(sent.get(), 0);
    EXPECT_EQ(text, "<ravl_rpc seq='2'/>");
}

TEST_F(SlipCommTest, ARawInStreamTakesTheWholeMessage)
{
    const std::vector<uint8_t> message = MessageOf("<log_data/>", PayloadOf(9000));
    auto sent = ToolSends(message);
    CMemoryInStream in;
    // A raw in-stream gets the text, the zero byte and the payload as they came. The text argument
    // is cleared and the payload counters are not started.
    in.SetRaw(true);
    std::string text = "previous";
    EXPECT_EQ(link->ReceiveXml(text, &in), 0);
    EXPECT_EQ(sent.get(), 0);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(in.bytes, message);
    EXPECT_FALSE(link->IsPayloadStarted());
}

TEST_F(SlipCommTest, AFailedReceptionLogsWhatArrived)
{
    CapturedLog log;
    // One chunk of text, then the tuner falls silent.
    WriteOneFrame(tool, Chunk(77, 0, "<ravl_rpc seq='3'>"));
    std::string text;
    EXPECT_EQ(link->ReceiveXml(text, nullptr), RSLIP_STREAM_ERROR);
    // What arrived before the failure stays in the text and is logged, and the driver is marked
    // LinkError.
    EXPECT_EQ(text, "<ravl_rpc seq='3'>");
    EXPECT_EQ(log.CountContaining("RSLIP Receive Failed [Binary Package Size=0]"), 1u);
    EXPECT_EQ(log.CountContaining("Info: ./comm/SlipComm.cpp"), 1u);
    EXPECT_EQ(log.CountContaining("XML Received\n<ravl_rpc seq='3'>"), 1u);
    EXPECT_EQ(link->GetDriverState(), CDriver::LinkError);
}

// Lengths from the wire are bounded: a text or a payload beyond its limit ends the reception.
TEST_F(SlipCommTest, RefusesATextBeyondItsLimit)
{
    CapturedLog log;
    LinkLimits limits;
    limits.maxTextBytes = 100;
    // A 100-byte text limit against a 1000-byte text. The link may stop early, but it never keeps
    // more than the limit.
    link = MakeLink(QuickSettings(), limits);
    auto sent = ToolSends(Bytes(std::string(1000, 't')));
    std::string text;
    EXPECT_NE(link->ReceiveXml(text, nullptr), 0);
    EXPECT_LE(text.size(), 100u);
    EXPECT_EQ(log.CountContaining("Reply text longer than 100 bytes refused."), 1u);
    // Waiting for the tuner's thread keeps it from outliving the fixture's lines.
    sent.wait();
}

TEST_F(SlipCommTest, RefusesAPayloadBeyondItsLimit)
{
    CapturedLog log;
    for (const bool raw : {false, true}) {
        auto sent = ToolSends(MessageOf("<ravl_rpc seq='4'/>", PayloadOf(20000)));
        // The stream's own limit is 5000 bytes against a 20000-byte payload. It is tried once as a
        // normal stream and once as a raw one on the same link.
        CMemoryInStream in(5000);
        in.SetRaw(raw);
        std::string text;
        EXPECT_NE(link->ReceiveXml(text, &in), 0);
        EXPECT_LE(in.bytes.size(), 5000u);
        sent.wait();
    }
    // Over both passes the refusal is logged exactly once.
    EXPECT_EQ(log.CountContaining("Reply payload longer than 5000 bytes refused."), 1u);
}

// A download replaces its file only when the whole message came: a reception that fails or is
// aborted leaves the file that was there, and no temporary file.
TEST_F(SlipCommTest, ADownloadReplacesItsFileOnlyWhenComplete)
{
    struct Case
    {
        const char* what;
        size_t payloadLimit;
        bool aborted;
        const char* expected;
    };
    const std::string reply = "<log_data/>";
    const Case cases[] = {
        {"complete", 1000, false, "<log_data/>"},
        {"refused as too long", 5, false, "the previous log"},
        {"aborted", 1000, true, "the previous log"},
    };
    for (const Case& test : cases) {
        ScopedTempDir folder;
        const std::string path = folder.Path() + "/download.log";
        // Each case starts from a file holding known old content that only a complete reception
        // may replace.
        std::ofstream(path, std::ios::binary) << "the previous log";
        link = MakeLink(QuickSettings(), LinkLimits());
        if (test.aborted)
            link->RequestAbort();
        auto sent = ToolSends(Bytes(reply));
        CFileInStream file(path, test.payloadLimit);
        file.SetRaw(true);
        std::string text;
        // Only the complete case succeeds. The refused and aborted cases must return non-zero.
        EXPECT_EQ(link->ReceiveXml(text, &file) == 0, test.expected == reply) << test.what;
        sent.wait();
        // Besides the result, the folder must hold only the target file, with no leftover
        // temporary.
        EXPECT_EQ(FileNamesIn(folder.Path()), std::vector<std::string>{"download.log"}) << test.what;
        EXPECT_EQ(ReadFileBytes(path), test.expected) << test.what;
    }
}

// With the tuner's own patience a silent line would hold the link for 192 frame time-outs;
// an abort request ends the wait at once.
TEST_F(SlipCommTest, AnAbortRequestEndsAWaitAtOnce)
{
    // Default settings give the link the tuner's full patience, so only the abort can end this
    // wait quickly.
    link = MakeLink(rslip_settings(), LinkLimits());
    auto receiving = std::async(std::launch::async, [this] {
        std::string text;
        return link->ReceiveXml(text, nullptr);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    link->RequestAbort();
    ASSERT_EQ(receiving.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(receiving.get(), RSLIP_ABORTED);
    // An abort is not a line failure, so the driver state is not set to LinkError.
    EXPECT_NE(link->GetDriverState(), CDriver::LinkError);
}

TEST_F(SlipCommTest, CloseFromAnotherThreadWaitsForTheTransferToEnd)
{
    link = MakeLink(rslip_settings(), LinkLimits());
    std::atomic<bool> started{false};
    auto receiving = std::async(std::launch::async, [this, &started] {
        std::string text;
        started = true;
        return link->ReceiveXml(text, nullptr);
    });
    // The reader flags itself before calling ReceiveXml, and the extra sleep lets that call reach
    // its wait before Close runs.
    while (!started)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    link->Close();
    EXPECT_FALSE(link->IsOpen());
    // Close returns only after the transfer has let go of the link, leaving it closed and idle.
    EXPECT_EQ(link->GetDriverState(), CDriver::LinkIdle);
    ASSERT_EQ(receiving.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_NE(receiving.get(), 0);
    // A closed link refuses transfers instead of touching freed buffers.
    std::string text;
    EXPECT_NE(link->TransmitXml("<ravl_rpc/>", nullptr), 0);
    EXPECT_NE(link->ReceiveXml(text, nullptr), 0);
}

// A close from another thread while the owner is between transfers: the owner's next transfer
// ends at once as aborted, without touching the driver, and the link stays idle.
TEST_F(SlipCommTest, ATransferAfterACloseFromAnotherThreadEndsAtOnce)
{
    // The close runs on another thread and is joined, so it is complete before the owner tries any
    // transfer.
    std::thread([this] { link->Close(); }).join();
    CMemoryInStream in;
    std::string text = "previous";
    EXPECT_EQ(link->TransmitXml("<ravl_rpc/>", nullptr), RSLIP_ABORTED);
    EXPECT_EQ(link->ReceiveXml(text, &in), RSLIP_ABORTED);
    // Even an aborted reception clears the text. The in-stream is never opened and nothing reaches
    // the tuner's line.
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(in.opens, 0);
    EXPECT_TRUE(toTool.Empty());
    EXPECT_EQ(link->GetDriverState(), CDriver::LinkIdle);
}

TEST(SlipComm, OpensOnlyWithADriverThatOpens)
{
    CapturedLog log;
    // A link built without a driver cannot open, and its state reads LinkNew.
    CSlipComm none(TestSecret());
    EXPECT_EQ(none.Open(), -1);
    EXPECT_FALSE(none.IsOpen());
    EXPECT_EQ(none.GetDriverState(), CDriver::LinkNew);

    ByteLine in;
    ByteLine out;
    auto driver = std::make_unique<CLineDriver>(in, out);
    // failOpen makes the driver's Open fail, so the link's Open fails even though a driver is
    // present.
    driver->failOpen = true;
    CSlipComm failing(TestSecret(), std::move(driver));
    EXPECT_EQ(failing.Open(), -1);
    // The state is stored in the driver. Removing the driver with SetDriver(nullptr) makes the
    // link report LinkNew again.
    failing.SetDriverState(CDriver::LinkGood);
    EXPECT_EQ(failing.GetDriverState(), CDriver::LinkGood);
    failing.SetDriver(nullptr);
    EXPECT_EQ(failing.GetDriverState(), CDriver::LinkNew);
}

} // namespace

/*
 * Tests the command layer above the link. CRpcCommand builds the XML request envelope and converts
 * it into a CToolCommand. CToolCommand runs one transaction over a CSlipComm: either an XML
 * request and its reply, or raw command bytes and their expected answer bytes, with retries,
 * aborts and result codes. Most tests open a CSlipComm on a CLineDriver over two ByteLines and
 * play the tuner on a second thread with rslip_rx or AnswerAfter. Driver subclasses close the line
 * at chosen points to show which result code follows and that no retry is made. CapturedLog counts
 * the log lines each case must or must not produce.
 */
#include "comm/ToolCommand.h"
#include "LineDriver.h"
#include "TestSupport.h"
#include "comm/RpcCommand.h"
#include "comm/SlipComm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <future>

namespace {

TEST(RpcCommand, BuildsTheRequestEnvelope)
{
    CRpcCommand request;
    request.AddQuery("get_pid_supported");
    // BeginBytes to End collects bytes into one hex attribute, with the most significant byte
    // first. Byte 0x0C, word 0x1A2B and dword 0x4FFFFFFE become "0C1A2B4FFFFFFE".
    request.BeginBytes("pid_list");
    request.AppendByte(0x0C);
    request.AppendWord(0x1A2B);
    request.AppendDWord(0x4FFFFFFE);
    request.End();
    // Parameters attach to the query added most recently.
    request.ParamInt("byte_size", 8);
    request.AddQuery("bus_write_packet");
    request.BeginBytes("packet");
    request.AppendByte(0x22);
    // End(4) pads the single collected byte 0x22 with zeros to four bytes, giving "22000000".
    request.End(4);
    request.ParamString("target_all", "1");

    // The sequence is read before ToToolCommand, and the envelope's seq attribute must equal it.
    const std::string seq = std::to_string(static_cast<int>(request.GetSequence()));
    std::unique_ptr<CToolCommand> command = request.ToToolCommand();
    CXmlDom sent;
    ASSERT_TRUE(sent.SetXml(request.GetXml()));
    EXPECT_EQ(sent.XPathString("//ravl_rpc/@seq"), seq);
    EXPECT_EQ(sent.XPathString("//ravl_rpc/ravl_rpc_query/@query"), "get_pid_supported");
    EXPECT_EQ(sent.XPathString("//ravl_rpc_query[@query='get_pid_supported']/@pid_list"), "0C1A2B4FFFFFFE");
    EXPECT_EQ(sent.XPathString("//ravl_rpc_query[@query='get_pid_supported']/@byte_size"), "8");
    EXPECT_EQ(sent.XPathString("//ravl_rpc_query[@query='bus_write_packet']/@packet"), "22000000");
    EXPECT_EQ(sent.XPathString("//ravl_rpc_query[@query='bus_write_packet']/@target_all"), "1");
    // A freshly made command reports that it never ran.
    EXPECT_EQ(command->GetResultCode(), kToolNotExecuted);
}

TEST(RpcCommand, SequenceNumbersOfOneRequestAlwaysGrow)
{
    CRpcCommand request;
    uint32_t previous = request.GetSequence();
    for (int n = 0; n < 100; ++n) {
        // Each Reset must yield a sequence strictly greater than the one before, however quickly
        // the resets follow.
        request.Reset();
        EXPECT_GT(request.GetSequence(), previous);
        previous = request.GetSequence();
    }
    request.Reset();
    const uint32_t first = request.GetSequence();
    request.Reset();
    EXPECT_LE(request.GetSequence() - first, 1u); // within one millisecond: +1
}

TEST(RpcCommand, QueriesWithoutARootOrQueryAreSoftFailures)
{
    CapturedLog log;
    CRpcCommand request;
    // A parameter with no query and bytes collected before any query are logged, not thrown. The
    // bytes still end up in the XML as "0102".
    request.ParamInt("orphan", 1);
    request.BeginBytes("packet");
    request.AppendByte(1);
    request.AppendByte(2);
    request.End();
    request.AddQuery("bus_write_packet");
    request.End(1); // fewer than collected: asserted, nothing cut
    EXPECT_EQ(request.XPathString("//@packet"), "0102");
    // Three soft failures are logged in all.
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST(ToolCommand, BlockChecksums)
{
    uint8_t block[11];
    std::memcpy(block, "123456789", 9);
    block[9] = 0x31; // CRC-16/XMODEM of "123456789" is 0x31C3
    block[10] = 0xC3;
    // With true the two bytes after the data hold a 16-bit check, high byte first.
    EXPECT_TRUE(BlockChecksumOk(true, block, 9));
    block[10] = 0xC4;
    EXPECT_FALSE(BlockChecksumOk(true, block, 9));
    // With false the check is a one-byte sum. The nine digit codes sum to 477, which is 0x1DD, and
    // the stored byte keeps 0xDD.
    block[9] = static_cast<uint8_t>(0x31 + 0x32 + 0x33 + 0x34 + 0x35 + 0x36 + 0x37 + 0x38 + 0x39);
    EXPECT_TRUE(BlockChecksumOk(false, block, 9));
    block[9] ^= 1;
    EXPECT_FALSE(BlockChecksumOk(false, block, 9));
}

TEST(ToolCommand, ResultTextsFollowTheCode)
{
    ByteLine in;
    ByteLine out;
    CSlipComm link(TestSecret(), std::make_unique<CLineDriver>(in, out));
    // A one-byte command that expects one answer byte, with a 1 ms byte time-out so the unanswered
    // attempt ends quickly.
    CToolCommand command(uint8_t(0x5A));
    command.ExpectByte();
    command.SetByteTimeoutMs(1);
    EXPECT_EQ(command.GetResultText(), "Initial state indicates transaction was never executed.");
    EXPECT_EQ(command.Execute(link), kToolLinkClosed);
    EXPECT_EQ(command.GetResultText(), "Transaction attempted with closed communicator.");
    ASSERT_EQ(link.Open(), 0);
    // Once the link is open, the byte goes out but nobody answers, so the code becomes a reception
    // failure and the text follows it.
    EXPECT_EQ(command.Execute(link), kToolReceiveFailed);
    EXPECT_EQ(command.GetResultText(), "General error ocurred during data reception.");
}

TEST(ToolCommand, AClosedLinkIsNotTouched)
{
    CapturedLog log;
    // A link without a driver counts as closed.
    CSlipComm link(TestSecret());
    CToolCommand command(std::string("<ravl_rpc seq='1'/>"), 1);
    command.SetRetries(2);
    EXPECT_EQ(command.Execute(link), kToolLinkClosed);
    EXPECT_FALSE(command.Succeeded());
    // Only one log line appears even with two retries set, so a closed link is not retried.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(ToolCommand, AnAbortBeforeTheFirstAttemptLeavesItUnexecuted)
{
    ByteLine in;
    ByteLine out;
    CSlipComm link(TestSecret(), std::make_unique<CLineDriver>(in, out));
    ASSERT_EQ(link.Open(), 0);
    CToolCommand command(uint8_t(0x5A));
    command.ExpectByte();
    command.Abort();
    // An abort before Execute means no attempt is made and no byte reaches the line.
    EXPECT_EQ(command.Execute(link), kToolNotExecuted);
    EXPECT_TRUE(out.Empty());
}

// A close of the link from another thread first asks the link to stop; a command that meets
// the stop ends at the step it reached and is not retried.
TEST(ToolCommand, AStopOfTheLinkEndsTheCommandWithoutRetries)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<CToolCommand>()> make;
        int code;
    };
    const Case cases[] = {
        {"an XML request is cut short",
         [] { return std::make_unique<CToolCommand>(std::string("<ravl_rpc seq='1'/>"), 1); }, kToolTransmitFailed},
        {"a byte goes out, its answer is not awaited",
         [] {
             auto command = std::make_unique<CToolCommand>(uint8_t(0x5A));
             command->ExpectByte();
             return command;
         },
         kToolNotExecuted},
    };
    for (const Case& test : cases) {
        CapturedLog log;
        ByteLine toTool;
        ByteLine toProgram;
        CSlipComm link(TestSecret(), std::make_unique<CLineDriver>(toProgram, toTool));
        ASSERT_EQ(link.Open(), 0);
        link.RequestAbort(); // what a close from another thread does before it takes the link
        std::unique_ptr<CToolCommand> command = test.make();
        command->SetRetries(2);
        command->SetRetryPauseMs(1);
        // An XML request ends as a transmit failure. A byte command ends as not executed, since
        // its answer is never awaited.
        EXPECT_EQ(command->Execute(link), test.code) << test.what;
        // The stop is logged once, and neither a retry nor a reception failure is logged.
        EXPECT_EQ(log.CountContaining("Command exit signalled."), 1u) << test.what;
        EXPECT_EQ(log.CountContaining("Transaction Retry"), 0u) << test.what;
        EXPECT_EQ(log.CountContaining("RSLIP Receive Failed"), 0u) << test.what;
    }
}

// A line that goes away during the attempt (the tuner unplugged while the request goes out and
// its acknowledgement is awaited): the command fails with the attempt's own failure, without
// retries on the closed line that would only say it is closed.
TEST(ToolCommand, ALineLostInTheAttemptEndsItWithItsOwnFailure)
{
    struct LostLine : CLineDriver
    {
        using CLineDriver::CLineDriver;
        // The first wait for a byte closes the line and fails, as if the tuner were unplugged
        // while its acknowledgement was awaited.
        int ReadByte(uint8_t&, uint32_t) override
        {
            Close();
            return -1;
        }
    };
    CapturedLog log;
    ByteLine toTool;
    ByteLine toProgram;
    CSlipComm link(TestSecret(), std::make_unique<LostLine>(toProgram, toTool));
    ASSERT_EQ(link.Open(), 0);
    CToolCommand command(std::string("<ravl_rpc seq='1'/>"), 1);
    command.SetRetries(2);
    command.SetRetryPauseMs(1);
    // The code is the attempt's own transmit failure, not kToolLinkClosed from a retry on the dead
    // line.
    EXPECT_EQ(command.Execute(link), kToolTransmitFailed);
    EXPECT_EQ(log.CountContaining("Transaction Retry"), 0u);
}

// A line lost after the request went out (the tuner unplugged as it took the request, before
// the program began to wait for the reply): the command fails as a reception that brought
// nothing, not as one attempted on a closed link, and is not retried.
TEST(ToolCommand, ALineLostAfterTheRequestWentOutFailsItsReception)
{
    enum class LostAt { TheLastByteOut, TheAcknowledgement };
    // What was already on its way still arrives.
    struct LostAfterRequest : CLineDriver
    {
        LostAfterRequest(ByteLine& incoming, ByteLine& outgoing, LostAt when)
            : CLineDriver(incoming, outgoing)
            , lostAt(when)
        {
        }
        // The bytes are written before the line closes, so the request still reaches the tuner's
        // side.
        int Write(const uint8_t* bytes, size_t n) override
        {
            const int written = CLineDriver::Write(bytes, n);
            if (lostAt == LostAt::TheLastByteOut)
                Close();
            return written;
        }
        int ReadByte(uint8_t& byte, uint32_t timeoutMs) override
        {
            // The line closes before reading, but the read still goes ahead, so an acknowledgement
            // already sent still arrives.
            if (lostAt == LostAt::TheAcknowledgement)
                Close();
            return CLineDriver::ReadByte(byte, timeoutMs);
        }
        const LostAt lostAt;
    };
    struct Case
    {
        const char* what;
        LostAt lostAt;
        std::function<std::unique_ptr<CToolCommand>()> make;
    };
    const Case cases[] = {
        {"a byte went out", LostAt::TheLastByteOut,
         [] {
             auto command = std::make_unique<CToolCommand>(uint8_t(0x5A));
             command->ExpectByte();
             return command;
         }},
        {"the tuner acknowledged an XML request", LostAt::TheAcknowledgement,
         [] { return std::make_unique<CToolCommand>(std::string("<ravl_rpc seq='1'/>"), 1); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CapturedLog log;
        ByteLine toTool;
        ByteLine toProgram;
        CSlipComm link(TestSecret(), std::make_unique<LostAfterRequest>(toProgram, toTool, test.lostAt));
        ASSERT_EQ(link.Open(), 0);
        // The tuner's framing takes an XML request and acknowledges it; a single byte it leaves.
        LinkEnd tool(toTool, toProgram);
        rslip_stream toolStream;
        MessageSink request;
        request.Attach(&toolStream);
        std::future<int> taken;
        // Only the XML case has the tuner's framing take the request. The single byte is left
        // unread on the line.
        if (test.lostAt == LostAt::TheAcknowledgement)
            taken = std::async(std::launch::async, [&] { return rslip_rx(&toolStream, &tool.context); });
        std::unique_ptr<CToolCommand> command = test.make();
        command->SetRetries(2);
        command->SetRetryPauseMs(1);
        // Both cases end as a reception that brought nothing, not as a transaction on a closed
        // link.
        EXPECT_EQ(command->Execute(link), kToolReceiveFailed);
        EXPECT_EQ(command->GetResultText(), "General error ocurred during data reception.");
        EXPECT_EQ(log.CountContaining("Transaction Retry"), 0u);
        if (taken.valid()) {
            // The tuner's framing must have taken the request whole.
            EXPECT_EQ(taken.get(), 0);
        }
    }
}

TEST(ToolCommand, OwnedStreamsAreDeletedWithTheCommand)
{
    struct Counted : CMemoryInStream
    {
        explicit Counted(int& deletions) : m_deletions(deletions) {}
        // Each destruction is counted through the reference, so the test can see which streams
        // were deleted.
        ~Counted() override { ++m_deletions; }
        int& m_deletions;
    };
    int deletions = 0;
    {
        CToolCommand never(std::string("<ravl_rpc seq='1'/>"), 1);
        // This stream is owned by default, so the command deletes it on destruction without ever
        // running.
        never.SetInStream(new Counted(deletions));
        auto* kept = new Counted(deletions);
        kept->SetOwned(false);
        CToolCommand other(std::string("<ravl_rpc seq='2'/>"), 2);
        other.SetInStream(kept);
        // Replacing an unowned stream with nullptr must not delete it. The test deletes it once
        // itself.
        other.SetInStream(nullptr);
        delete kept;
    }
    // Exactly two deletions: the owned stream deleted once by its command, and the unowned one
    // deleted by the test.
    EXPECT_EQ(deletions, 2);
}

// The tuner's side of a raw handshake: takes count bytes, then answers.
std::future<std::vector<uint8_t>> AnswerAfter(ByteLine& from, size_t count, ByteLine& to, std::vector<uint8_t> answer)
{
    // Pops up to count bytes, waiting up to a second for each, and stops early on a time-out. It
    // then pushes the answer either way and returns the bytes it took.
    return std::async(std::launch::async, [&from, count, &to, answer] {
        std::vector<uint8_t> taken;
        while (taken.size() < count) {
            const int byte = from.Pop(1000);
            if (byte < 0)
                break;
            taken.push_back(static_cast<uint8_t>(byte));
        }
        to.Push(answer);
        return taken;
    });
}

TEST(ToolCommand, RawHandshakesSendEveryByteAndCheckTheAnswer)
{
    CapturedLog log;
    ByteLine toTool;
    ByteLine toProgram;
    CSlipComm link(TestSecret(), std::make_unique<CLineDriver>(toProgram, toTool));
    ASSERT_EQ(link.Open(), 0);
    const uint8_t bytes[] = {0x11, 0x00, 0x00};
    auto tool = AnswerAfter(toTool, 3, toProgram, {0xEE});
    // Zero bytes inside the handshake still go out, and the matching answer gives 0.
    EXPECT_EQ(SendBytesExpect(link, bytes, sizeof bytes, 0xEE, 1000), 0);
    EXPECT_EQ(tool.get(), std::vector<uint8_t>(bytes, bytes + 3));

    tool = AnswerAfter(toTool, 1, toProgram, {0x00});
    // The answer 0x00 is not the expected 0x47, so the handshake returns -1 rather than a result
    // code.
    EXPECT_EQ(SendByteExpect(link, 0x5A, 0x47, 1000), -1);
    // The helper took the 0x5A this time. The next handshake's 0x5A is never taken and stays on
    // the line for the following step.
    tool.wait();
    // With nobody answering, the 10 ms wait ends as a reception failure.
    EXPECT_EQ(SendByteExpect(link, 0x5A, 0x47, 10), kToolReceiveFailed);

    CToolCommand command(3, nullptr);
    command.SetCmdByte(1, 0x44);
    // Index 3 is outside a three-byte command, so it is logged and the command stays 0x00, 0x44,
    // 0x00.
    command.SetCmdByte(3, 0x44);
    command.ExpectBytes(2);
    command.SetByteTimeoutMs(1000);
    tool = AnswerAfter(toTool, 4, toProgram, {0xBB, 0xCC}); // the earlier 0x5A is still there
    EXPECT_EQ(command.Execute(link), kToolSuccess);
    EXPECT_EQ(tool.get(), (std::vector<uint8_t>{0x5A, 0x00, 0x44, 0x00}));
    // Both answer bytes are kept in order, and GetByte indexes into them.
    EXPECT_EQ(command.GetData(), (std::vector<uint8_t>{0xBB, 0xCC}));
    EXPECT_EQ(command.GetByte(1), 0xCC);
    CToolCommand single(uint8_t(1));
    single.SetCmdByte(0, 2);
    EXPECT_EQ(log.Lines().size(), 2u); // the index out of range, the single-byte command
}

} // namespace

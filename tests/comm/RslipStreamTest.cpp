/*
 * Tests a chunked message transfer over a framed link, with rslip_tx sending a MessageSource's
 * bytes and rslip_rx handing them to a MessageSink. Each chunk frame carries a transfer id and a
 * sequence number ahead of its data. Each chunk is acknowledged by a frame that echoes both
 * numbers. The message closes with an empty frame that must be answered by an empty frame.
 * RslipSender plays the far side from the program's after-frame hook, answering each frame as it
 * is written. RslipReceiver feeds a script of raw frames, one per wait.
 */
#include "LinkTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Text, the zero byte that ends it, and a binary payload full of END and ESC bytes.
std::vector<uint8_t> MessageOf(size_t length)
{
    // The length is cut afterwards, so a length of 10 yields only the first 10 text bytes and 0
    // yields an empty message.
    const std::string text = "<ravl_rpc_response status='Success'/>";
    std::vector<uint8_t> message(text.begin(), text.end());
    message.push_back(0);
    // Bytes cycle 0x13, 0x34 and then n itself when n % 3 == 2, so payloads carry the END and ESC
    // bytes many times over.
    for (size_t n = 0; message.size() < length; ++n)
        message.push_back(static_cast<uint8_t>(n % 3 == 0 ? 0x13 : n % 3 == 1 ? 0x34 : n));
    message.resize(length);
    return message;
}

// A chunk frame as the test read it back, split into its two header numbers and its data.
struct ChunkSeen
{
    uint32_t transferId;
    uint32_t sequence;
    std::vector<uint8_t> data;
};

// The program sends a message; the tuner's side is played by the test, frame by frame, from
// the program's after-frame hook. A silent line ends a wait at once.
class RslipSender : public ::testing::Test, protected LinkPair
{
protected:
    // How the tuner answers one chunk: true when it handled the answer itself.
    using ChunkAnswer = std::function<bool(const ChunkSeen& chunk, int copy)>;

    RslipSender()
    {
        // The hook runs after each frame the program writes, so the answer is already on the line
        // when the program starts to wait.
        program.afterFrame = [this] { AnswerFrame(); };
        source.Attach(&stream);
    }

    void AnswerFrame()
    {
        // Reads back exactly the frame the program has just written.
        const ReadResult read = ReadOneFrame(tool);
        ASSERT_GE(read.result, 0);
        // An empty payload is the end frame. It is answered with endAnswer, which is empty by
        // default, unless answerEnd has been turned off.
        if (read.payload.empty()) {
            ++endFrames;
            if (answerEnd)
                WriteOneFrame(tool, endAnswer);
            return;
        }
        // Payloads shorter than a chunk header are control frames, such as the give-up frame.
        if (read.payload.size() < RSLIP_CHUNK_HEADER_SIZE) {
            others.push_back(read.payload);
            return;
        }
        // The first four bytes are the transfer id and the next four the sequence, as
        // rslip_read_u32 decodes them.
        const ChunkSeen chunk{rslip_read_u32(read.payload.data()), rslip_read_u32(read.payload.data() + 4),
                              std::vector<uint8_t>(read.payload.begin() + RSLIP_CHUNK_HEADER_SIZE, read.payload.end())};
        chunks.push_back(chunk);
        // Counts the sends of this sequence, this one included: 1 for the first send, 2 for the
        // first resend.
        int copy = 0;
        for (const ChunkSeen& seen : chunks)
            copy += seen.sequence == chunk.sequence ? 1 : 0;
        // Unless the test's answer handles it, the chunk gets a plain acknowledgement with no
        // data.
        if (!answer || !answer(chunk, copy))
            WriteOneFrame(tool, Chunk(chunk.transferId, chunk.sequence));
    }

    std::vector<uint32_t> Sequences() const
    {
        std::vector<uint32_t> sequences;
        for (const ChunkSeen& chunk : chunks)
            sequences.push_back(chunk.sequence);
        return sequences;
    }

    MessageSource source;
    rslip_stream stream;

    ChunkAnswer answer;
    bool answerEnd = true;
    std::vector<uint8_t> endAnswer;
    std::vector<ChunkSeen> chunks;
    std::vector<std::vector<uint8_t>> others; // frames of 1 to 7 bytes
    int endFrames = 0;
};

// The program receives a message; the tuner's frames arrive one per wait on a silent line,
// in the order of the script (an empty entry is a wait in which nothing arrives).
class RslipReceiver : public ::testing::Test, protected LinkPair
{
protected:
    RslipReceiver()
    {
        // Each wait releases at most one script entry. Once the script is spent, every wait finds
        // a silent line.
        program.whileWaiting = [this] {
            if (next < script.size())
                toProgram.Push(script[next++]);
        };
        sink.Attach(&stream);
    }

    // The program's answers, as the tuner reads them.
    std::vector<std::vector<uint8_t>> Answers()
    {
        std::vector<std::vector<uint8_t>> answers;
        // Keeps reading until the tool's side has nothing more, which ReadOneFrame reports as
        // RSLIP_SHORT_READ.
        for (ReadResult read = ReadOneFrame(tool); read.result != RSLIP_SHORT_READ; read = ReadOneFrame(tool))
            answers.push_back(read.payload);
        return answers;
    }

    MessageSink sink;
    rslip_stream stream;
    std::vector<std::vector<uint8_t>> script;
    size_t next = 0;
};

// The receiver's answer to a chunk it will not take.
const std::vector<uint8_t> kRefusal = {'!'};
// The sender's last frame when it gives up on a message.
const std::vector<uint8_t> kGiveUp = {':', '('};

} // namespace

TEST(RslipTransfer, MessagesTravelInChunksBetweenTwoLinkEnds)
{
    struct Case
    {
        size_t length;
        std::vector<MessageSink::Piece> pieces;
    };
    // With 8192-byte chunks, 20000 bytes split as 8192 + 8192 + 3616. An empty message sends no
    // chunk at all, only the end frame.
    const Case cases[] = {
        {0, {}},
        {50, {{0, 50}}},
        {20000, {{0, 8192}, {8192, 8192}, {16384, 3616}}},
    };
    for (const Case& c : cases) {
        LinkPair link(LinkPair::WaitsTakeTheirTime);
        LinkEnd& program = link.program;
        LinkEnd& tool = link.tool;
        // Never reached: each side answers at once.
        program.context.settings.byte_timeout_ms = 10000;
        tool.context.settings.byte_timeout_ms = 10000;

        MessageSource source{MessageOf(c.length)};
        rslip_stream sending;
        source.Attach(&sending);
        MessageSink sink;
        rslip_stream receiving;
        sink.Attach(&receiving);

        // Starts non-zero so a receiver thread that never stored its result fails the check.
        int received = 1;
        std::thread receiver([&] { received = rslip_rx(&receiving, &tool.context); });
        const int sent = rslip_tx(&sending, &program.context);
        receiver.join();

        EXPECT_EQ(sent, 0) << c.length;
        EXPECT_EQ(received, 0) << c.length;
        EXPECT_EQ(sink.message, source.message) << c.length;
        EXPECT_EQ(sink.pieces, c.pieces) << c.length;
        // Two chunks and the end frame give 3 frames for a 20000-byte message... more exactly, 3
        // chunks plus the end frame give 4 frames; an empty message gives 1.
        EXPECT_EQ(program.frames.size(), c.pieces.size() + 1) << "the chunks and the end frame";
        // The receiver learns the id only from chunks, and an empty message sends none.
        if (c.length > 0) {
            EXPECT_EQ(receiving.transfer_id, sending.transfer_id);
        }
    }
}

TEST_F(RslipSender, NumbersTheChunksAndEndsWithTheEmptyFrameHandshake)
{
    source.message = MessageOf(20000);
    EXPECT_EQ(rslip_tx(&stream, &program.context), 0);

    // 20000 bytes must make exactly three chunks, otherwise the indexing below would be unsound.
    ASSERT_EQ(chunks.size(), 3u);
    const size_t lengths[] = {8192, 8192, 3616};
    size_t offset = 0;
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(chunks[n].transferId, stream.transfer_id);
        EXPECT_EQ(chunks[n].sequence, n);
        EXPECT_EQ(chunks[n].data,
                  std::vector<uint8_t>(source.message.begin() + static_cast<long>(offset),
                                       source.message.begin() + static_cast<long>(offset + lengths[n])));
        offset += lengths[n];
    }
    EXPECT_EQ(endFrames, 1);
    EXPECT_TRUE(others.empty());
}

TEST_F(RslipSender, EveryAnswerButTheAcknowledgementMakesItSendTheChunkAgain)
{
    struct Case
    {
        const char* what;
        std::function<void(LinkEnd& tool, const ChunkSeen& chunk)> firstAnswer;
    };
    const Case cases[] = {
        {"lost acknowledgement", [](LinkEnd&, const ChunkSeen&) {}},
        {"refusal", [](LinkEnd& tool, const ChunkSeen&) { WriteOneFrame(tool, kRefusal); }},
        {"check error byte", [](LinkEnd& tool, const ChunkSeen&) { WriteOneFrame(tool, {0xFD}); }},
        {"acknowledgement of a later chunk",
         [](LinkEnd& tool, const ChunkSeen& chunk) {
             WriteOneFrame(tool, Chunk(chunk.transferId, chunk.sequence + 1));
         }},
        {"acknowledgement under another key",
         [](LinkEnd& tool, const ChunkSeen& chunk) {
             // Flipping one key bit makes the acknowledgement fail the program's frame check. The
             // bit is restored so that later frames verify.
             tool.context.secret[0] ^= 1;
             WriteOneFrame(tool, Chunk(chunk.transferId, chunk.sequence));
             tool.context.secret[0] ^= 1;
         }},
    };
    for (const Case& c : cases) {
        chunks.clear();
        // Only the first send of chunk 1 gets the odd answer. Its resend gets a normal
        // acknowledgement, which yields sequences 0, 1, 1, 2.
        answer = [&](const ChunkSeen& chunk, int copy) {
            if (chunk.sequence != 1 || copy != 1)
                return false;
            c.firstAnswer(tool, chunk);
            return true;
        };
        source.message = MessageOf(20000);
        EXPECT_EQ(rslip_tx(&stream, &program.context), 0) << c.what;
        EXPECT_EQ(Sequences(), (std::vector<uint32_t>{0, 1, 1, 2})) << c.what;
        // Guards the index when the sequence check above has already failed.
        if (chunks.size() == 4) {
            EXPECT_EQ(chunks[1].data, chunks[2].data) << c.what;
        }
    }
}

TEST_F(RslipSender, AStaleAcknowledgementIsSkippedWithoutSendingAgain)
{
    struct Case
    {
        const char* what;
        uint32_t transferDelta;
        uint32_t sequenceDelta; // subtracted
    };
    for (const Case& c : {Case{"earlier chunk", 0, 1}, Case{"other transfer", 1, 0}}) {
        chunks.clear();
        answer = [&](const ChunkSeen& chunk, int copy) {
            if (chunk.sequence != 1 || copy != 1)
                return false;
            // Acknowledges either sequence 0 again or the right sequence under transfer id + 1.
            // Neither matches, and neither may cause a resend.
            WriteOneFrame(tool, Chunk(chunk.transferId + c.transferDelta, chunk.sequence - c.sequenceDelta));
            // The real acknowledgement arrives while the sender listens again.
            program.whileWaiting = [this, chunk] {
                WriteOneFrame(tool, Chunk(chunk.transferId, chunk.sequence));
                program.whileWaiting = nullptr;
            };
            return true;
        };
        source.message = MessageOf(20000);
        EXPECT_EQ(rslip_tx(&stream, &program.context), 0) << c.what;
        EXPECT_EQ(Sequences(), (std::vector<uint32_t>{0, 1, 2})) << c.what;
    }
}

TEST_F(RslipSender, GivesUpAfterEveryTryWentUnanswered)
{
    // Nothing is ever acknowledged. By default the chunk is tried 24 times, after which the
    // give-up frame goes out and no end frame is sent.
    answer = [](const ChunkSeen&, int) { return true; };
    source.message = MessageOf(50);
    EXPECT_EQ(rslip_tx(&stream, &program.context), RSLIP_SHORT_READ);
    EXPECT_EQ(chunks.size(), 24u);
    EXPECT_EQ(others, std::vector<std::vector<uint8_t>>{kGiveUp});
    EXPECT_EQ(endFrames, 0);

    chunks.clear();
    others.clear();
    // The number of tries follows the setting: 3 tries give 3 chunk frames.
    program.context.settings.tries_per_chunk = 3;
    EXPECT_EQ(rslip_tx(&stream, &program.context), RSLIP_SHORT_READ);
    EXPECT_EQ(chunks.size(), 3u);
}

TEST_F(RslipSender, AnUnansweredOrWrongEndHandshakeIsAReadError)
{
    source.message = MessageOf(50);
    // No answer to the end frame, or a non-empty one, makes the send fail as a read error.
    answerEnd = false;
    EXPECT_EQ(rslip_tx(&stream, &program.context), RSLIP_READ_ERROR);

    answerEnd = true;
    endAnswer = {'x'};
    EXPECT_EQ(rslip_tx(&stream, &program.context), RSLIP_READ_ERROR);

    endAnswer = {};
    EXPECT_EQ(rslip_tx(&stream, &program.context), 0);
    // Each of the three sends reached the end frame once.
    EXPECT_EQ(endFrames, 3);
}

TEST_F(RslipSender, AFailingProducerAbortsTheMessageWithItsCode)
{
    // The producer's own error code is returned unchanged. The give-up frame is still sent, though
    // no chunk was.
    source.abortWith = -42;
    EXPECT_EQ(rslip_tx(&stream, &program.context), -42);
    EXPECT_TRUE(chunks.empty());
    EXPECT_EQ(others, std::vector<std::vector<uint8_t>>{kGiveUp});
    EXPECT_EQ(endFrames, 0);
}

TEST_F(RslipSender, AnAbortRequestEndsTheWaitForAnAcknowledgementAtOnce)
{
    answer = [](const ChunkSeen&, int) { return true; };
    // Goes true from the second wait on. The first unanswered wait brings one resend; the second
    // ends the send with no give-up frame.
    program.abort = [this] { return program.waits >= 2; };
    source.message = MessageOf(50);
    EXPECT_EQ(rslip_tx(&stream, &program.context), RSLIP_ABORTED);
    EXPECT_EQ(program.waits, 2);
    EXPECT_EQ(chunks.size(), 2u);
    EXPECT_TRUE(others.empty()) << "nothing more is sent once the link's owner wants to stop";
}

TEST_F(RslipSender, TransferIdsComeFromTheRandomSource)
{
    // The four random bytes become the id most significant byte first: 0xA1B2C3D4.
    program.randomBytes = {0xA1, 0xB2, 0xC3, 0xD4};
    source.message = MessageOf(10);
    EXPECT_EQ(rslip_tx(&stream, &program.context), 0);
    EXPECT_EQ(stream.transfer_id, 0xA1B2C3D4u);

    // A failing random source makes the send fail with -1.
    program.randomFails = true;
    EXPECT_EQ(rslip_tx(&stream, &program.context), -1);
}

TEST_F(RslipReceiver, PassesEachChunkOnOnceAndAnswersByItsNumber)
{
    // The duplicate chunk 0 is acknowledged again but passed on once. Chunk 2, arriving before
    // chunk 1, is refused. The empty frame ends the transfer and is answered by an empty frame.
    script = {EncodeFrame(Chunk(7, 0, "abc")), EncodeFrame(Chunk(7, 0, "abc")), EncodeFrame(Chunk(7, 2, "zzz")),
              EncodeFrame(Chunk(7, 1, "def")), EncodeFrame({})};
    EXPECT_EQ(rslip_rx(&stream, &program.context), 0);
    EXPECT_EQ(sink.message, Bytes("abcdef"));
    EXPECT_EQ(sink.pieces, (std::vector<MessageSink::Piece>{{0, 3}, {3, 3}}));
    EXPECT_EQ(stream.transfer_id, 7u);
    EXPECT_EQ(Answers(), (std::vector<std::vector<uint8_t>>{Chunk(7, 0), Chunk(7, 0), kRefusal, Chunk(7, 1), {}}));
}

TEST_F(RslipReceiver, AnswersBrokenFramesWithTheirErrorAndIgnoresNoise)
{
    std::vector<uint8_t> corrupted = EncodeFrame(Chunk(7, 0, "abc"));
    // Flipping a check byte makes the frame fail its check, and the receiver answers with 0xFD.
    corrupted[corrupted.size() - 2] ^= 0x40; // a check byte
    const std::vector<uint8_t> noise = {0x13, 0x01, 0x02, 0x03, 0x13};
    script = {corrupted, noise, {}, EncodeFrame(Bytes("run")), EncodeFrame(Chunk(7, 0, "abc")), EncodeFrame({})};
    EXPECT_EQ(rslip_rx(&stream, &program.context), 0);
    EXPECT_EQ(sink.message, Bytes("abc"));
    EXPECT_EQ(Answers(), (std::vector<std::vector<uint8_t>>{{0xFD}, {0x03}, Chunk(7, 0), {}}));
}

TEST_F(RslipReceiver, GivesUpAfterTheFailureLimitInARow)
{
    EXPECT_EQ(rslip_rx(&stream, &program.context), RSLIP_STREAM_ERROR);
    // With the default failure limit, a silent line takes 192 waits. No give-up frame is written.
    EXPECT_EQ(program.waits, 192);
    EXPECT_TRUE(Answers().empty());

    // A chunk starts the count again.
    program.context.settings.receiver_failure_limit = 3;
    // With a limit of 3, two silent waits are followed by a chunk, which resets the count. Two
    // more silent waits come before the end frame, so the limit is never reached.
    script = {{}, {}, EncodeFrame(Chunk(7, 0, "abc")), {}, {}, EncodeFrame({})};
    next = 0;
    EXPECT_EQ(rslip_rx(&stream, &program.context), 0);
}

TEST_F(RslipReceiver, ARefusedChunkIsAnsweredWithRefusalAndTakenWhenSentAgain)
{
    // The sink refuses the first piece it is offered. The refusal goes back as '!', and the resent
    // chunk is then taken.
    sink.refusals = 1;
    script = {EncodeFrame(Chunk(7, 0, "abc")), EncodeFrame(Chunk(7, 0, "abc")), EncodeFrame({})};
    EXPECT_EQ(rslip_rx(&stream, &program.context), 0);
    EXPECT_EQ(sink.message, Bytes("abc"));
    EXPECT_EQ(Answers(), (std::vector<std::vector<uint8_t>>{kRefusal, Chunk(7, 0), {}}));
}

TEST_F(RslipReceiver, AMessageLongerThanTheLimitEndsTheTransfer)
{
    // The first chunk brings 3 bytes. The second would make 6, over the limit of 5, so it is
    // refused and the transfer fails after keeping "abc".
    program.context.settings.max_message_bytes = 5;
    script = {EncodeFrame(Chunk(7, 0, "abc")), EncodeFrame(Chunk(7, 1, "def")), EncodeFrame({})};
    EXPECT_EQ(rslip_rx(&stream, &program.context), RSLIP_STREAM_ERROR);
    EXPECT_EQ(sink.message, Bytes("abc"));
    EXPECT_EQ(Answers(), (std::vector<std::vector<uint8_t>>{Chunk(7, 0), kRefusal}));
}

TEST_F(RslipReceiver, AnAbortRequestEndsTheWaitAtOnce)
{
    // Goes true on the third wait, ending the receive long before the failure limit.
    program.abort = [this] { return program.waits >= 3; };
    EXPECT_EQ(rslip_rx(&stream, &program.context), RSLIP_ABORTED);
    EXPECT_EQ(program.waits, 3) << "not the 192 waits of a silent line";
}

#include "LinkTestSupport.h"

#include "util/Crc32.h"

#include <gtest/gtest.h>

namespace {

const std::vector<uint8_t> kGoldenSalt = {0x13, 0x34, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05};
const std::string kGoldenPayload = "<ravl_rpc seq='1'/>";
const std::vector<uint8_t> kGoldenWire = {0x13, 0x34, 0x2c, 0x34, 0x02, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0xfa, 0xe7,
                                          0x5f, 0xa9, 0xd7, 0xa6, 0xf5, 0xda, 0x38, 0x0f, 0x62, 0xc4, 0x74, 0x92, 0xbd,
                                          0x93, 0x66, 0x02, 0x0e, 0x23, 0xf3, 0x6e, 0x29, 0x14, 0x40, 0x10, 0xb4, 0x13};

// The bytes between the END bytes of one frame, unescaped.
std::vector<uint8_t> FrameBody(const std::vector<uint8_t>& wire)
{
    std::vector<uint8_t> body;
    for (size_t n = 1; n + 1 < wire.size(); ++n) {
        if (wire[n] != 0x34) {
            body.push_back(wire[n]);
            continue;
        }
        ++n;
        body.push_back(wire[n] == 0x2c ? 0x13 : wire[n] == 0x02 ? 0x34 : wire[n]);
    }
    return body;
}

std::vector<uint8_t> FrameWire(const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> wire = {0x13};
    for (uint8_t byte : body) {
        if (byte == 0x13)
            wire.insert(wire.end(), {0x34, 0x2c});
        else if (byte == 0x34)
            wire.insert(wire.end(), {0x34, 0x02});
        else
            wire.push_back(byte);
    }
    wire.push_back(0x13);
    return wire;
}

// The check a frame of this plain payload, salt and no flags must carry.
uint32_t PlainFrameCheck(const std::vector<uint8_t>& payload, const std::vector<uint8_t>& salt)
{
    const uint8_t noFlags[4] = {0, 0, 0, 0};
    uint32_t check = crc32_update(payload.data(), payload.size(), 7);
    check = crc32_update(salt.data(), salt.size(), check);
    return crc32_update(noFlags, 4, check);
}

std::vector<uint8_t> PseudoRandom(size_t length, uint32_t seed)
{
    std::vector<uint8_t> bytes(length);
    for (uint8_t& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(seed >> 16);
    }
    return bytes;
}

// A writer and a reader on one line; neither waits for bytes that are not there.
class RslipFrame : public ::testing::Test
{
protected:
    RslipFrame()
    {
        writer.context.settings.byte_timeout_ms = 0;
        reader.context.settings.byte_timeout_ms = 0;
    }
    // Sends a frame and returns its wire bytes, leaving them on the line for the reader.
    std::vector<uint8_t> Send(const std::vector<uint8_t>& payload, const std::vector<uint8_t>& salt = {},
                              uint32_t extraFlags = 0)
    {
        writer.randomBytes = salt;
        writer.frames.clear();
        EXPECT_EQ(WriteOneFrame(writer, payload, extraFlags), 0);
        return writer.frames.empty() ? std::vector<uint8_t>{} : writer.frames.back();
    }
    ReadResult ReadWire(const std::vector<uint8_t>& wire, size_t capacity = RSLIP_BUFFER_SIZE)
    {
        toReader.Push(wire);
        return ReadOneFrame(reader, capacity);
    }

    ByteLine toReader;
    ByteLine toWriter;
    LinkEnd writer{toWriter, toReader};
    LinkEnd reader{toReader, toWriter};
};

} // namespace

TEST_F(RslipFrame, GoldenFrameIsWrittenAndReadByteForByte)
{
    EXPECT_EQ(PlainFrameCheck(Bytes(kGoldenPayload), kGoldenSalt), 0x144010B4u);

    EXPECT_EQ(Send(Bytes(kGoldenPayload), kGoldenSalt), kGoldenWire);
    EXPECT_EQ(ReadOneFrame(reader).payload, Bytes(kGoldenPayload));
    writer.context.tx_block_hook = &LinkEnd::TransmitBlock;
    EXPECT_EQ(Send(Bytes(kGoldenPayload), kGoldenSalt), kGoldenWire) << "through a block write";
    EXPECT_EQ(ReadOneFrame(reader).payload, Bytes(kGoldenPayload));

    const ReadResult read = ReadWire(kGoldenWire);
    EXPECT_EQ(read.result, static_cast<int>(kGoldenPayload.size()));
    EXPECT_EQ(read.payload, Bytes(kGoldenPayload));
    EXPECT_EQ(read.flags, 0u);
    EXPECT_EQ(reader.context.frames_received, 3u);
    EXPECT_EQ(reader.context.bad_frames_received, 0u);
}

TEST_F(RslipFrame, EndAndEscBytesTravelEscapedInSaltPayloadAndCheck)
{
    // A payload whose check value holds an END or ESC byte, found by trying counters.
    const std::vector<uint8_t> salt = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> escapedCheck;
    for (int n = 0; escapedCheck.empty(); ++n) {
        const std::vector<uint8_t> candidate = Bytes("probe " + std::to_string(n));
        uint8_t check[4];
        rslip_write_u32(check, PlainFrameCheck(candidate, salt));
        for (uint8_t byte : check)
            if (byte == 0x13 || byte == 0x34)
                escapedCheck = candidate;
    }
    struct Case
    {
        const char* what;
        std::vector<uint8_t> payload;
        std::vector<uint8_t> salt;
    };
    const Case cases[] = {
        {"payload", {0x13, 0x34, 0x13, 0x13, 0x34, 0x34, 0x2c, 0x02, 0x00}, salt},
        {"salt of END bytes", Bytes("x"), std::vector<uint8_t>(8, 0x13)},
        {"salt of ESC bytes", Bytes("x"), std::vector<uint8_t>(8, 0x34)},
        {"check", escapedCheck, salt},
        {"empty payload", {}, salt},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> wire = Send(c.payload, c.salt);
        ASSERT_GE(wire.size(), 2u) << c.what;
        EXPECT_EQ(wire.front(), 0x13) << c.what;
        EXPECT_EQ(wire.back(), 0x13) << c.what;
        EXPECT_EQ(std::count(wire.begin() + 1, wire.end() - 1, 0x13), 0) << c.what;

        const std::vector<uint8_t> body = FrameBody(wire);
        ASSERT_EQ(body.size(), 16 + c.payload.size()) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 8), c.salt) << c.what;
        EXPECT_EQ(rslip_read_u32(body.data() + body.size() - 4), PlainFrameCheck(c.payload, c.salt))
            << c.what << ": the check travels plain and big-endian";

        const ReadResult read = ReadOneFrame(reader);
        EXPECT_EQ(read.result, static_cast<int>(c.payload.size())) << c.what;
        EXPECT_EQ(read.payload, c.payload) << c.what;
    }
}

TEST_F(RslipFrame, CompressesFrom128BytesAndOnlyWhenShorter)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> payload;
        bool compressed;
    };
    const Case cases[] = {
        {"127-byte run", std::vector<uint8_t>(127, 'A'), false},
        {"128-byte run", std::vector<uint8_t>(128, 'A'), true},
        {"1000-byte run", std::vector<uint8_t>(1000, 0x13), true},
        {"1000 random bytes", PseudoRandom(1000, 1), false},
        {"128 random bytes", PseudoRandom(128, 2), false},
        {"the largest plain frame a reader holds", PseudoRandom(RSLIP_BUFFER_SIZE - 16, 3), false},
    };
    for (const Case& c : cases) {
        const uint64_t carriedBefore = writer.context.bytes_sent_carried;
        Send(c.payload);
        const uint64_t carried = writer.context.bytes_sent_carried - carriedBefore;
        EXPECT_EQ(carried < c.payload.size(), c.compressed) << c.what;

        const ReadResult read = ReadOneFrame(reader);
        EXPECT_EQ(read.flags, c.compressed ? RSLIP_FLAG_COMPRESSED : 0u) << c.what;
        EXPECT_EQ(read.payload, c.payload) << c.what;
    }
}

TEST_F(RslipFrame, AnyChangedByteRejectsTheWholeFrame)
{
    const std::vector<uint8_t> body = FrameBody(kGoldenWire);
    const size_t checkStart = body.size() - 4;
    // Salt and flag changes alter the deciphered flags (usually to 8 or more); payload and
    // check changes can only break the check.
    for (size_t n = 0; n < body.size(); ++n)
        for (uint8_t mask : {0x01, 0x80}) {
            std::vector<uint8_t> changed = body;
            changed[n] ^= mask;
            const int result = ReadWire(FrameWire(changed)).result;
            if (n < 12)
                EXPECT_TRUE(result == RSLIP_BAD_FLAGS || result == RSLIP_CRC_ERROR) << "byte " << n << ": " << result;
            else
                EXPECT_EQ(result, RSLIP_CRC_ERROR) << (n < checkStart ? "payload" : "check") << " byte " << n;
        }

    struct FlagCase
    {
        uint8_t mask; // applied to the lowest flag byte
        int expected;
    };
    for (const FlagCase& c : {FlagCase{0x01, RSLIP_CRC_ERROR}, FlagCase{0x02, RSLIP_CRC_ERROR},
                              FlagCase{0x08, RSLIP_BAD_FLAGS}, FlagCase{0x80, RSLIP_BAD_FLAGS}}) {
        std::vector<uint8_t> changed = body;
        changed[11] ^= c.mask;
        EXPECT_EQ(ReadWire(FrameWire(changed)).result, c.expected) << "flag mask " << int(c.mask);
    }

    // On the wire: an END inside the frame (except right after ESC, where any byte is taken as
    // it stands) or a lost byte.
    for (size_t n = 1; n + 1 < kGoldenWire.size(); ++n) {
        if (kGoldenWire[n - 1] != 0x34) {
            std::vector<uint8_t> split = kGoldenWire;
            split[n] = 0x13;
            const int splitResult = ReadWire(split).result;
            EXPECT_TRUE(splitResult == RSLIP_SHORT_READ || splitResult == RSLIP_BAD_FLAGS ||
                        splitResult == RSLIP_CRC_ERROR)
                << "END at " << n << ": " << splitResult;
            while (ReadOneFrame(reader).result != RSLIP_SHORT_READ) {
            }
        }

        std::vector<uint8_t> shortened = kGoldenWire;
        shortened.erase(shortened.begin() + static_cast<long>(n));
        const int lostResult = ReadWire(shortened).result;
        EXPECT_TRUE(lostResult == RSLIP_BAD_FLAGS || lostResult == RSLIP_CRC_ERROR)
            << "lost byte " << n << ": " << lostResult;
    }
    EXPECT_EQ(reader.context.frames_received, 0u);
    EXPECT_GT(reader.context.bad_frames_received, 0u);
}

TEST_F(RslipFrame, FlagsOf8OrMoreAreRejectedAndBit1IsIgnored)
{
    Send(Bytes("x"), {}, 8);
    EXPECT_EQ(ReadOneFrame(reader).result, RSLIP_BAD_FLAGS);

    Send(Bytes("x"), {}, 2);
    const ReadResult read = ReadOneFrame(reader);
    EXPECT_EQ(read.payload, Bytes("x"));
    EXPECT_EQ(read.flags, 2u);
}

TEST_F(RslipFrame, APayloadLargerThanTheReadersBufferIsRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> payload;
        size_t capacity;
        int expected;
    };
    const Case cases[] = {
        {"plain, fits exactly", PseudoRandom(100, 4), 100, 100},
        {"plain, one byte too long", PseudoRandom(100, 4), 99, RSLIP_FRAME_OVERFLOW},
        {"compressed, fits exactly", std::vector<uint8_t>(1000, 'r'), 1000, 1000},
        {"compressed, one byte too long", std::vector<uint8_t>(1000, 'r'), 999, RSLIP_COMPRESS_ERROR},
    };
    for (const Case& c : cases) {
        Send(c.payload);
        EXPECT_EQ(ReadOneFrame(reader, c.capacity).result, c.expected) << c.what;
    }
}

TEST_F(RslipFrame, AReceivedHaltBitMarksEveryFrameSentUntilCleared)
{
    writer.context.halt = true;
    Send(Bytes("stop"));
    const ReadResult halted = ReadOneFrame(reader);
    EXPECT_EQ(halted.flags, RSLIP_FLAG_HALT);
    EXPECT_TRUE(reader.context.halt);

    for (int n = 0; n < 2; ++n) {
        ASSERT_EQ(WriteOneFrame(reader, Bytes("ack")), 0);
        EXPECT_EQ(ReadOneFrame(writer).flags, RSLIP_FLAG_HALT);
    }
    reader.context.halt = false;
    ASSERT_EQ(WriteOneFrame(reader, Bytes("ack")), 0);
    EXPECT_EQ(ReadOneFrame(writer).flags, 0u);
}

TEST_F(RslipFrame, ShortOrUnfinishedFramesAreShortReads)
{
    EXPECT_EQ(ReadOneFrame(reader).result, RSLIP_SHORT_READ) << "silent line";

    std::vector<uint8_t> runt = FrameBody(kGoldenWire);
    runt.resize(15);
    EXPECT_EQ(ReadWire(FrameWire(runt)).result, RSLIP_SHORT_READ);

    std::vector<uint8_t> unfinished(kGoldenWire.begin(), kGoldenWire.begin() + 20);
    EXPECT_EQ(ReadWire(unfinished).result, RSLIP_SHORT_READ);

    uint8_t raw[32];
    toReader.Push({0x13, 0x41, 0x34});
    EXPECT_EQ(rslip_read_raw(&reader.context, raw, sizeof raw), RSLIP_READ_ERROR) << "line ends after ESC";

    std::vector<uint8_t> padded = {0x13, 0x13, 0x13};
    padded.insert(padded.end(), kGoldenWire.begin(), kGoldenWire.end());
    EXPECT_EQ(ReadWire(padded).payload, Bytes(kGoldenPayload)) << "END bytes between frames are skipped";
}

TEST_F(RslipFrame, AnAbortRequestedDuringAWaitEndsTheRead)
{
    reader.context.settings.byte_timeout_ms = 4000;
    reader.instantTimeouts = true;
    bool exitRequested = false;
    reader.whileWaiting = [&] { exitRequested = true; };
    reader.abort = [&] { return exitRequested; };
    toReader.Push(std::vector<uint8_t>(kGoldenWire.begin(), kGoldenWire.begin() + 10));
    EXPECT_EQ(ReadOneFrame(reader).result, RSLIP_ABORTED);
    EXPECT_EQ(reader.waits, 11) << "ten bytes, then the wait in which the exit was requested";
}

TEST_F(RslipFrame, AStreamWithoutEndNeitherGrowsTheBufferNorLosesTheNextFrame)
{
    toReader.Push(PseudoRandom(20000, 5)); // contains END bytes of its own now and then
    std::vector<uint8_t> noEnd(20000, 0x55);
    noEnd.push_back(0x13);
    toReader.Push(noEnd);
    toReader.Push(kGoldenWire);
    int result = RSLIP_SHORT_READ;
    for (int frames = 0; frames < 100 && result < 0; ++frames) {
        result = ReadOneFrame(reader).result;
        EXPECT_EQ(reader.context.frame_buffer.size(), RSLIP_BUFFER_SIZE);
    }
    EXPECT_EQ(result, static_cast<int>(kGoldenPayload.size()));
    EXPECT_EQ(reader.context.frame_buffer.size(), RSLIP_BUFFER_SIZE);
    EXPECT_EQ(reader.context.frames_received, 1u);
}

// A line that sends on and on without closing a frame holds one read for a bounded number of
// bytes; the longest frame the escaping allows still arrives whole.
TEST_F(RslipFrame, AReadTakesNoMoreThanItsLimitFromTheLine)
{
    std::vector<uint8_t> raw(RSLIP_BUFFER_SIZE + RSLIP_FRAME_OVERHEAD);
    std::vector<uint8_t> endless(RSLIP_RAW_READ_LIMIT + 4, 0x55);
    endless.push_back(RSLIP_END);
    toReader.Push(endless);
    EXPECT_EQ(rslip_read_raw(&reader.context, raw.data(), raw.size()), RSLIP_READ_ERROR);
    EXPECT_EQ(rslip_read_raw(&reader.context, raw.data(), raw.size()), 4) << "the first read stopped at its limit";

    toReader.Push(std::vector<uint8_t>(RSLIP_RAW_READ_LIMIT, RSLIP_END));
    toReader.Push(kGoldenWire);
    EXPECT_EQ(ReadOneFrame(reader).result, RSLIP_SHORT_READ) << "END bytes count too";
    EXPECT_EQ(ReadOneFrame(reader).payload, Bytes(kGoldenPayload));

    std::vector<uint8_t> longest = {RSLIP_END};
    for (size_t n = 0; n < raw.size(); ++n)
        longest.insert(longest.end(), {RSLIP_ESC, RSLIP_ESC_END});
    longest.push_back(RSLIP_END);
    ASSERT_EQ(longest.size(), RSLIP_WIRE_BUFFER_SIZE);
    toReader.Push({RSLIP_END, RSLIP_END});
    toReader.Push(longest);
    EXPECT_EQ(rslip_read_raw(&reader.context, raw.data(), raw.size()), static_cast<int>(raw.size()));
    EXPECT_EQ(raw, std::vector<uint8_t>(raw.size(), RSLIP_END));

    // A frame read gives up like any read that got no frame, and the next read finds the frame
    // that follows the noise.
    toReader.Push(std::vector<uint8_t>(2 * RSLIP_RAW_READ_LIMIT, 0x55));
    toReader.Push(kGoldenWire);
    EXPECT_EQ(ReadOneFrame(reader).result, RSLIP_SHORT_READ);
    EXPECT_EQ(ReadOneFrame(reader).result, RSLIP_SHORT_READ);
    EXPECT_EQ(ReadOneFrame(reader).payload, Bytes(kGoldenPayload));
}

TEST_F(RslipFrame, WritingFailsWhenTheFrameCannotBeMadeOrSent)
{
    const std::vector<uint8_t> tooLong(RSLIP_BUFFER_SIZE + 1, 'x');
    EXPECT_EQ(WriteOneFrame(writer, tooLong), -1);
    writer.randomFails = true;
    EXPECT_EQ(WriteOneFrame(writer, Bytes("x")), -1);
    EXPECT_TRUE(writer.wire.empty());

    writer.randomFails = false;
    writer.transmitFails = true;
    EXPECT_EQ(WriteOneFrame(writer, Bytes("x")), -1);
    EXPECT_EQ(writer.wire.size(), 1u) << "sending stops at the first byte the driver refuses";
    writer.wire.clear();
    writer.context.tx_block_hook = &LinkEnd::TransmitBlock;
    EXPECT_EQ(WriteOneFrame(writer, Bytes("x")), -1);
    EXPECT_TRUE(writer.frames.empty()) << "no frame is reported as sent";
}

TEST_F(RslipFrame, ADifferentSecretCannotReadTheFrame)
{
    std::array<uint8_t, RSLIP_SECRET_SIZE> other = TestSecret();
    other[23] ^= 1;
    LinkEnd stranger(toReader, toWriter, other);
    stranger.context.settings.byte_timeout_ms = 0;
    Send(Bytes(kGoldenPayload));
    const int result = ReadOneFrame(stranger).result;
    EXPECT_TRUE(result == RSLIP_BAD_FLAGS || result == RSLIP_CRC_ERROR) << result;
}

TEST_F(RslipFrame, SaltsComeFromTheSystemRandomSourceByDefault)
{
    writer.context.random_hook = nullptr;
    const std::vector<uint8_t> first = FrameBody(Send(Bytes("a")));
    const std::vector<uint8_t> second = FrameBody(Send(Bytes("a")));
    EXPECT_NE(std::vector<uint8_t>(first.begin(), first.begin() + 8),
              std::vector<uint8_t>(second.begin(), second.begin() + 8));
}

TEST_F(RslipFrame, PurgeDiscardsPendingInputThroughTheHookOrByReading)
{
    toReader.Push({1, 2, 3});
    rslip_purge(&reader.context);
    EXPECT_TRUE(toReader.Empty());

    static int purges;
    purges = 0;
    reader.context.purge_hook = [](rslip_context*) { ++purges; };
    toReader.Push({1});
    rslip_purge(&reader.context);
    EXPECT_EQ(purges, 1);
    EXPECT_FALSE(toReader.Empty()) << "the hook alone decides";
}

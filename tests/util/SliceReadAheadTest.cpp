#include "util/SliceReadAhead.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

std::string Pattern(size_t size)
{
    std::string text(size, '\0');
    for (size_t n = 0; n < size; ++n)
        text[n] = static_cast<char>('a' + n * 7 % 26);
    return text;
}

// A source that hands the text on in pieces of one size and stops when told to.
CSliceReadAhead::Source PiecesOf(const std::string& text, size_t piece, bool* stopped = nullptr)
{
    return [&text, piece, stopped](const CSliceReadAhead::Sink& sink) {
        for (size_t at = 0; at < text.size(); at += piece) {
            if (!sink(text.data() + at, std::min(piece, text.size() - at), static_cast<int64_t>(text.size()))) {
                if (stopped)
                    *stopped = true;
                return false;
            }
        }
        return true;
    };
}

} // namespace

TEST(SliceReadAhead, HandsOnTheWholeTextInOrder)
{
    struct Case
    {
        size_t length, piece, slice, ahead;
    };
    const Case cases[] = {
        {0, 1, 8, 1}, // nothing read: the sink is never called
        {1, 1, 8, 1},
        {100, 1, 7, 1}, // pieces gathered into slices
        {100, 33, 10, 2}, // a piece across several slices
        {100, 100, 100, 4}, // exactly one slice
        {1 << 20, 4096, 65536, 3},
        {300000, 65536, 1 << 20, 4}, // a short last slice
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.length) + " bytes in pieces of " + std::to_string(test.piece) +
                     ", slices of " + std::to_string(test.slice));
        const std::string text = Pattern(test.length);
        std::string received;
        int calls = 0;
        const bool read = CSliceReadAhead::Run(
            PiecesOf(text, test.piece),
            [&](const char* data, size_t size, int64_t total) {
                ++calls;
                EXPECT_LE(size, test.slice);
                EXPECT_EQ(total, static_cast<int64_t>(test.length));
                received.append(data, size);
                return true;
            },
            test.slice, test.ahead);
        EXPECT_TRUE(read);
        EXPECT_TRUE(received == text) << received.size() << " of " << text.size() << " bytes";
        EXPECT_EQ(calls == 0, test.length == 0);
    }
}

TEST(SliceReadAhead, ASinkThatStopsEndsTheReading)
{
    const std::string text = Pattern(1 << 20);
    bool readerStopped = false;
    size_t received = 0;
    EXPECT_FALSE(CSliceReadAhead::Run(
        PiecesOf(text, 1000, &readerStopped),
        [&](const char*, size_t size, int64_t) {
            received += size;
            return false;
        },
        4096, 2));
    EXPECT_EQ(received, 4096u);
    EXPECT_TRUE(readerStopped);
}

TEST(SliceReadAhead, AFailedReadFailsAfterWhatItReadIsHandedOn)
{
    const std::string text = Pattern(10000);
    std::string received;
    const bool read = CSliceReadAhead::Run(
        [&text](const CSliceReadAhead::Sink& sink) {
            sink(text.data(), text.size(), 20000);
            return false; // e.g. a damaged payload found half way
        },
        [&](const char* data, size_t size, int64_t) {
            received.append(data, size);
            return true;
        },
        4096, 2);
    EXPECT_FALSE(read);
    EXPECT_TRUE(received == text) << received.size() << " of " << text.size() << " bytes";
}

TEST(SliceReadAhead, ExceptionsReachTheCallerAndTheReaderEnds)
{
    const std::string text = Pattern(100000);
    EXPECT_THROW(CSliceReadAhead::Run(
                     [&text](const CSliceReadAhead::Sink& sink) {
                         sink(text.data(), 5000, 100000);
                         throw std::runtime_error("read failed");
                         return true;
                     },
                     [](const char*, size_t, int64_t) { return true; }, 1024, 2),
                 std::runtime_error);
    // A sink that throws while the reader waits for room still gets the reader joined.
    bool readerStopped = false;
    EXPECT_THROW(CSliceReadAhead::Run(
                     PiecesOf(text, 100, &readerStopped),
                     [](const char*, size_t, int64_t) -> bool { throw std::logic_error("parse failed"); }, 1024, 1),
                 std::logic_error);
    EXPECT_TRUE(readerStopped);
}

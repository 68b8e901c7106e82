/*
 * Checks the streaming LZF encoder and decoder against liblzf itself. Inputs are fed in slices of
 * 1, 7, 4096 and 1 MiB bytes, so slice boundaries fall at many places in the data. The encoder
 * must produce, byte for byte, what one lzf_compress call over the whole input produces, and must
 * give up on the same inputs. The decoder must accept exactly what lzf_decompress accepts for a
 * given expected length, and produce the same bytes. Encoder output goes to a callback that
 * appends it, and decoder output goes to a receiver whose false return stops the decoding.
 */
#include "util/LzfDecoder.h"
#include "util/LzfEncoder.h"

#include <gtest/gtest.h>

#include <liblzf/lzf.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// liblzf leaves its hash table as the stack held it: zeroing the stack below the caller first
// gives the table a fresh process has, whose output the encoder reproduces.
__attribute__((noinline)) void ClearStackBelow()
{
    // 512 KiB of volatile bytes: volatile keeps the zeroing from being optimised away, and it
    // covers the stack the next call will use.
    volatile uint8_t area[size_t(1) << 19];
    for (size_t i = 0; i < sizeof area; ++i)
        area[i] = 0;
}

// lzf_compress with room for as many bytes as the input has, as containers call it; empty when
// it gives up.
__attribute__((noinline)) Bytes LibraryCompress(const std::string& input)
{
    // One byte more than the input keeps storage even for empty input. lzf_compress is told only
    // input.size() bytes of room, so output longer than the input makes it return 0, and the
    // resize then leaves the vector empty.
    Bytes output(input.size() + 1);
    ClearStackBelow();
    const unsigned length = lzf_compress(input.data(), static_cast<unsigned>(input.size()), output.data(),
                                         static_cast<unsigned>(input.size()));
    output.resize(length);
    return output;
}

struct Encoded
{
    Bytes bytes;
    bool fits = false;
};

Encoded StreamCompress(const std::string& input, size_t slice)
{
    Encoded encoded;
    CLzfEncoder encoder(
        [&encoded](const uint8_t* data, size_t size) { encoded.bytes.insert(encoded.bytes.end(), data, data + size); });
    for (size_t done = 0; done < input.size(); done += slice)
        encoder.Write(input.data() + done, std::min(slice, input.size() - done));
    encoder.Finish();
    // The first test compares this with whether LibraryCompress returned any bytes.
    encoded.fits = encoder.FitsInInputSize();
    EXPECT_EQ(encoder.GetInputSize(), input.size());
    // Both size counters must match what was actually handed to the sink.
    EXPECT_EQ(encoder.GetOutputSize(), encoded.bytes.size());
    return encoded;
}

struct Decoded
{
    bool accepted = false;
    std::string text;
};

Decoded StreamDecompress(const Bytes& input, size_t expected, size_t slice)
{
    Decoded decoded;
    // Returning true tells the decoder to keep going.
    CLzfDecoder decoder(expected, [&decoded](const char* data, size_t size) {
        decoded.text.append(data, size);
        return true;
    });
    bool writing = true;
    // Feeding stops at the first refused slice, and Finish is asked only when every slice was
    // taken.
    for (size_t done = 0; done < input.size() && writing; done += slice)
        writing = decoder.Write(input.data() + done, std::min(slice, input.size() - done));
    decoded.accepted = writing && decoder.Finish();
    return decoded;
}

Decoded LibraryDecompress(const Bytes& input, size_t expected)
{
    Decoded decoded;
    // There is room for one byte more, but lzf_decompress gets only expected as its limit, so
    // output beyond that is refused instead of written.
    std::string output(expected + 1, '\0');
    const unsigned length = lzf_decompress(input.data(), static_cast<unsigned>(input.size()), output.data(),
                                           static_cast<unsigned>(expected));
    // lzf_decompress returns 0 on damaged input or lack of room, so a zero length never counts as
    // accepted, and an expected length of 0 can never be accepted this way.
    decoded.accepted = length == expected && length > 0;
    if (decoded.accepted)
        decoded.text = output.substr(0, length);
    return decoded;
}

std::string RandomBytes(size_t count, unsigned seed)
{
    // A seeded mt19937 gives the same bytes on every run and for equal seeds, which the last input
    // relies on, since both of its halves use seed 9.
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

std::string SampleText(size_t count)
{
    std::string text;
    for (int i = 0; text.size() < count; ++i)
        text += "<value time=\"" + std::to_string(i * 50) + "\" data=\"" + std::to_string((i * 37) % 251) + "\"/>";
    return text.substr(0, count);
}

// A block that repeats exactly at distance, so every match reaches back that far.
std::string RepeatedAt(size_t distance, size_t count)
{
    // Seeding with the distance gives a different block for each distance.
    const std::string block = RandomBytes(distance, static_cast<unsigned>(distance));
    std::string text;
    while (text.size() < count)
        text += block;
    return text.substr(0, count);
}

// Slices of 1 and 7 put boundaries inside instructions, while 1 MiB feeds most inputs in a single
// slice.
const size_t kSlices[] = {1, 7, 4096, size_t(1) << 20};

struct Input
{
    const char* what;
    std::string text;
};

std::vector<Input> Inputs()
{
    // Cases cover tiny inputs, incompressible data, long runs, matches at and around the farthest
    // distance the names refer to, and data longer than the encoder's window.
    return {
        {"empty", ""},
        {"one byte", "x"},
        {"two bytes", "xy"},
        {"three equal bytes", "aaa"},
        {"incompressible", RandomBytes(70000, 3)},
        {"a long run of one byte", std::string(300000, 'r')},
        {"runs longer than a reference", std::string(265, 'a') + std::string(266, 'b') + std::string(1000, 'c')},
        {"log text", SampleText(600000)},
        {"repeats at the farthest reach", RepeatedAt(8192, 50000)},
        {"repeats one beyond the farthest reach", RepeatedAt(8193, 50000)},
        {"repeats just inside the farthest reach", RepeatedAt(8191, 50000)},
        {"text across the encoder's window",
         SampleText((size_t(1) << 19) + 300) + RandomBytes(9000, 5) + SampleText(size_t(1) << 19)},
        {"incompressible, then a match at the end", RandomBytes(40, 9) + RandomBytes(40, 9)},
    };
}

} // namespace

// The stream encoder writes what liblzf writes for the whole input, wherever the slices end,
// and gives up on the same inputs.
TEST(LzfStreamTest, EncodesAsTheLibraryDoesForTheWholeInput)
{
    for (const Input& input : Inputs()) {
        const Bytes library = LibraryCompress(input.text);
        for (const size_t slice : kSlices) {
            // Inputs over 100000 bytes run only with slices of 4096 bytes or more.
            if (input.text.size() > 100000 && slice < 4096)
                continue;
            const Encoded encoded = StreamCompress(input.text, slice);
            // The encoder must give up exactly when liblzf's output does not fit in the input's
            // size.
            EXPECT_EQ(encoded.fits, !library.empty()) << input.what << ", slices of " << slice;
            if (!library.empty()) {
                EXPECT_TRUE(encoded.bytes == library) << input.what << ", slices of " << slice;
            }
        }
    }
}

// Whatever the encoder writes, and what liblzf writes, decodes to the input a slice at a time.
TEST(LzfStreamTest, DecodesWhatEitherEncoderWrote)
{
    for (const Input& input : Inputs()) {
        // Empty input is skipped, because LibraryDecompress can never accept a length of 0.
        if (input.text.empty())
            continue;
        const Bytes library = LibraryCompress(input.text);
        // The encoder's output is made with fixed 64 KiB slices; only the decoder's slices vary
        // below.
        const Bytes encoded = StreamCompress(input.text, size_t(1) << 16).bytes;
        for (const size_t slice : kSlices) {
            if (input.text.size() > 100000 && slice < 4096)
                continue;
            // Both compressed forms are decoded, and one that gave up is skipped.
            for (const Bytes* compressed : {&library, &encoded}) {
                if (compressed->empty())
                    continue;
                const Decoded decoded = StreamDecompress(*compressed, input.text.size(), slice);
                EXPECT_TRUE(decoded.accepted) << input.what << ", slices of " << slice;
                EXPECT_TRUE(decoded.text == input.text) << input.what << ", slices of " << slice;
            }
        }
    }
}

// Damaged input is refused exactly where liblzf refuses it, for the expected length.
TEST(LzfStreamTest, RefusesWhatTheLibraryRefuses)
{
    const std::string text = SampleText(20000);
    const Bytes good = LibraryCompress(text);
    ASSERT_FALSE(good.empty());
    struct Case
    {
        const char* what;
        Bytes input;
        size_t expected;
    };
    // The cases are sound data, wrong expected lengths either way, a cut last instruction, and
    // hand-built instructions that the names describe.
    const Case cases[] = {
        {"sound", good, text.size()},
        {"expecting one byte less", good, text.size() - 1},
        {"expecting one byte more", good, text.size() + 1},
        {"cut inside the last instruction", Bytes(good.begin(), good.end() - 1), text.size()},
        {"a literal run the input does not hold", {0x05, 'a', 'b'}, 6},
        {"a reference before the start", {0x00, 'a', 0x20, 0x05}, 4},
        {"a reference to the first byte", {0x00, 'a', 0x20, 0x00}, 4},
        {"a long reference cut after its length", {0x00, 'a', 0xE0, 0x03}, 13},
        {"a long reference", {0x00, 'a', 0xE0, 0x03, 0x00}, 13},
        {"output beyond the expected length", {0x00, 'a', 0xE0, 0x03, 0x00}, 12},
        {"a single control byte", {0x1F}, 32},
    };
    for (const Case& c : cases) {
        const Decoded library = LibraryDecompress(c.input, c.expected);
        for (const size_t slice : kSlices) {
            const Decoded stream = StreamDecompress(c.input, c.expected, slice);
            // For damaged input only acceptance must match; the text is compared only when liblzf
            // accepted.
            EXPECT_EQ(stream.accepted, library.accepted) << c.what << ", slices of " << slice;
            if (library.accepted) {
                EXPECT_EQ(stream.text, library.text) << c.what << ", slices of " << slice;
            }
        }
    }
}

// A receiver that stops the decoding ends it at once, told apart from damaged input.
TEST(LzfStreamTest, TheReceiverStopsTheDecoding)
{
    const std::string text = SampleText(size_t(1) << 20);
    const Bytes compressed = LibraryCompress(text);
    int slices = 0;
    // The receiver returns true on its first call and false on its second, so decoding must stop
    // after two pieces of output.
    CLzfDecoder decoder(text.size(), [&slices](const char*, size_t) { return ++slices < 2; });
    bool writing = true;
    for (size_t done = 0; done < compressed.size() && writing; done += 4096)
        writing = decoder.Write(compressed.data() + done, std::min<size_t>(4096, compressed.size() - done));
    // Short-circuiting means Finish runs only if no Write was refused; either way, the result must
    // be failure.
    EXPECT_FALSE(writing && decoder.Finish());
    // WasStopped tells a stop by the receiver apart from refused input.
    EXPECT_TRUE(decoder.WasStopped());
    EXPECT_EQ(slices, 2);
}

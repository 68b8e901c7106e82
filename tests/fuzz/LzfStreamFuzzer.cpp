// The stream LZF decoder of containers against liblzf on the same input: both accept the same
// payloads for the same expected length and give the same bytes, wherever the slices end. The
// input is a slice length (1 byte), an expected length (2 bytes) and the payload. The same
// payload, read as a text, goes through the stream encoder and must come back from liblzf, and
// be what liblzf writes for the whole text.
#include "util/LzfDecoder.h"
#include "util/LzfEncoder.h"

#include <liblzf/lzf.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const size_t kHeaderLength = 3;

struct Decoded
{
    bool accepted = false;
    std::string text;
};

Decoded StreamDecompress(const uint8_t* data, size_t size, size_t expected, size_t slice)
{
    Decoded decoded;
    CLzfDecoder decoder(expected, [&decoded](const char* text, size_t length) {
        decoded.text.append(text, length);
        return true;
    });
    bool writing = true;
    for (size_t done = 0; done < size && writing; done += slice)
        writing = decoder.Write(data + done, std::min(slice, size - done));
    decoded.accepted = writing && decoder.Finish();
    return decoded;
}

Decoded LibraryDecompress(const uint8_t* data, size_t size, size_t expected)
{
    Decoded decoded;
    std::string output(expected, '\0');
    const unsigned length =
        lzf_decompress(data, static_cast<unsigned>(size), output.data(), static_cast<unsigned>(expected));
    decoded.accepted = length == expected;
    if (decoded.accepted)
        decoded.text = output;
    return decoded;
}

// liblzf keeps its hash table on the stack without clearing it: a cleared stack below the
// caller gives the table of a fresh process, whose output the stream encoder reproduces.
__attribute__((noinline)) void ClearStackBelow()
{
    uint8_t area[size_t(1) << 19];
    std::memset(area, 0, sizeof area);
    asm volatile("" : : "r"(area) : "memory");
}

__attribute__((noinline)) std::vector<uint8_t> LibraryCompress(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> output(size + 1);
    ClearStackBelow();
    const unsigned length = lzf_compress(data, static_cast<unsigned>(size), output.data(), static_cast<unsigned>(size));
    output.resize(length);
    return output;
}

void CheckDecoder(const uint8_t* payload, size_t size, size_t expected, size_t slice)
{
    // Containers never decompress an empty payload or into nothing.
    if (size == 0 || expected == 0)
        return;
    const Decoded library = LibraryDecompress(payload, size, expected);
    const Decoded stream = StreamDecompress(payload, size, expected, slice);
    if (library.accepted != stream.accepted || (library.accepted && library.text != stream.text))
        std::abort();
}

void CheckEncoder(const uint8_t* text, size_t size, size_t slice)
{
    std::vector<uint8_t> encoded;
    CLzfEncoder encoder(
        [&encoded](const uint8_t* data, size_t length) { encoded.insert(encoded.end(), data, data + length); });
    for (size_t done = 0; done < size; done += slice)
        encoder.Write(text + done, std::min(slice, size - done));
    encoder.Finish();
    if (size == 0)
        return;
    if (encoder.FitsInInputSize() != !LibraryCompress(text, size).empty())
        std::abort();
    if (encoder.FitsInInputSize() && encoded != LibraryCompress(text, size))
        std::abort();
    const Decoded back = LibraryDecompress(encoded.data(), encoded.size(), size);
    if (!back.accepted || std::memcmp(back.text.data(), text, size) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderLength)
        return 0;
    const size_t slice = size_t(data[0]) + 1;
    const size_t expected = size_t(data[1]) | size_t(data[2]) << 8;
    const uint8_t* payload = data + kHeaderLength;
    const size_t length = size - kHeaderLength;
    CheckDecoder(payload, length, expected, slice);
    CheckEncoder(payload, length, slice);
    return 0;
}

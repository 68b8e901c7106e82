#pragma once
// LZF decompression of a stream that arrives a slice at a time (the format is described in
// LzfEncoder.h): the output goes on in slices as it is made, and only the last 8 KiB of it, all
// a back reference can reach, stay behind. It accepts and refuses exactly what liblzf's
// lzf_decompress accepts and refuses for the whole input and an output of the expected length.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class CLzfDecoder
{
public:
    // Receives the decompressed bytes in order, each slice valid during the call; false stops
    // the decoding.
    using Sink = std::function<bool(const char* data, size_t size)>;

    // expected: the length of the decompressed data; output beyond it is refused at once.
    CLzfDecoder(uint64_t expected, Sink sink);
    ~CLzfDecoder();
    CLzfDecoder(const CLzfDecoder&) = delete;
    CLzfDecoder& operator=(const CLzfDecoder&) = delete;

    // False once the input is damaged or the sink has stopped the decoding.
    bool Write(const uint8_t* data, size_t size);
    // Hands on the rest of the output. True when the input ended after a whole instruction and
    // gave exactly the expected length.
    bool Finish();

    // Whether the decoding ended because the sink stopped it, not because of the input.
    bool WasStopped() const { return m_stopped; }
    uint64_t GetOutputSize() const { return m_outputSize; }

private:
    size_t DecodeRun(const uint8_t* in, size_t size);
    bool DecodeCarry(const uint8_t*& data, size_t& size);
    bool HandOn();
    bool Fail();

    uint64_t m_expected;
    Sink m_sink;
    // The history a back reference may reach, then the output not handed on yet.
    std::unique_ptr<uint8_t[]> m_window;
    size_t m_fill = 0;
    size_t m_sliceStart = 0;
    uint64_t m_outputSize = 0;
    // The start of an instruction that the input received so far cuts off.
    uint8_t m_carry[1 + (1 << 5)] = {};
    size_t m_carryFill = 0;
    bool m_damaged = false;
    bool m_stopped = false;
};

#pragma once
// LZF compression of a stream that arrives a slice at a time, so a long text is compressed
// without ever being held whole. The output is byte for byte what liblzf's lzf_compress gives
// for the whole input at once (with its hash table cleared, as a fresh process has it), so
// containers written from slices are the files the program always wrote.
//
// The format: a control byte below 32 starts a run of that many plus one literal bytes; any
// other starts a back reference of (ctrl >> 5) + 2 bytes (a length field of 7 takes the next
// byte as more length) at a distance of ((ctrl & 31) << 8) + the next byte + 1.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class CLzfEncoder
{
public:
    // Receives the compressed bytes in order; each block is valid during the call.
    using Sink = std::function<void(const uint8_t* data, size_t size)>;

    explicit CLzfEncoder(Sink sink);
    ~CLzfEncoder();
    CLzfEncoder(const CLzfEncoder&) = delete;
    CLzfEncoder& operator=(const CLzfEncoder&) = delete;

    void Write(const void* data, size_t size);
    // Compresses what is left and hands the rest of the output on.
    void Finish();

    uint64_t GetInputSize() const { return m_inputSize; }
    uint64_t GetOutputSize() const { return m_outputSize; }
    // After Finish: whether lzf_compress, given room for as many bytes as the input has, would
    // have returned this output rather than 0. It keeps a margin of three bytes at the end of
    // its room, and gives up on an empty input.
    bool FitsInInputSize() const { return m_fits; }

private:
    void Compress(bool last);
    void Flush(uint8_t* op);
    void DropHistory();

    Sink m_sink;
    // The input from stream position m_base on: the history a reference may reach back to,
    // then what is still to be compressed.
    std::unique_ptr<uint8_t[]> m_window;
    size_t m_fill = 0;
    uint64_t m_base = 0;
    uint64_t m_position = 0;
    uint32_t m_hval = 0;
    bool m_hvalSet = false;
    // Stream positions of the last place each hash was seen; 0 is an empty slot, as position 0
    // never serves as a reference.
    std::unique_ptr<uint32_t[]> m_table;
    // The output not yet handed on: it ends with the literal run still open, whose control
    // byte is written when the run ends.
    std::unique_ptr<uint8_t[]> m_output;
    size_t m_runStart = 0;
    int m_literals = 0;
    uint64_t m_inputSize = 0;
    uint64_t m_outputSize = 0;
    bool m_fits = false;
    bool m_finished = false;
};

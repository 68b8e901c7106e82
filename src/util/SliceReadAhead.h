#pragma once
// Reads a text a slice at a time on a thread of its own while the caller's thread takes in what
// was read, so that reading (and, for a container, deciphering and decompressing) overlaps the
// work done on the text. The reader runs at most a few slices ahead; what the caller's sink
// sees is the text in order, on the caller's thread, as if the reader had called it directly.
#include <cstddef>
#include <cstdint>
#include <functional>

class CSliceReadAhead
{
public:
    // Receives the text in order, each piece valid during the call, with the text's whole
    // length; false stops the reading.
    using Sink = std::function<bool(const char* data, size_t size, int64_t total)>;
    // Reads the text into the sink it is given; false when the text could not be read whole.
    using Source = std::function<bool(const Sink& sink)>;

    // The source's answer, or false once the sink has stopped the reading. The source's own
    // thread has ended when this returns, also when the sink throws; what the source throws
    // is thrown here after the slices before it were taken.
    static bool Run(const Source& source, const Sink& sink, size_t sliceSize = kSliceSize, size_t slicesAhead = 4);

    static constexpr size_t kSliceSize = size_t(1) << 20;
};

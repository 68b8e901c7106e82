#pragma once
// How a long read or write (a big log, a download) tells the user how far it has come. The
// reader calls it as it goes, as often as it likes; the receiver decides what to show.
#include <cstdint>

class IProgress
{
public:
    // done of total units (bytes, samples) are finished; done never exceeds total.
    virtual void Advance(int64_t done, int64_t total) = 0;

protected:
    ~IProgress() = default;
};

#pragma once
// How a long read or write (a big log, a download, an export) tells the user how far it has
// come, and learns whether the user wants it stopped. The reader calls it as it goes, as often
// as it likes; the receiver decides what to show.
#include <cstdint>

class IProgress
{
public:
    // done of total units (bytes, samples) are finished; done never exceeds total.
    virtual void Advance(int64_t done, int64_t total) = 0;
    // True once the user asked to stop. A writer that can stop asks after each Advance and then
    // ends, leaving the file it would have replaced as it was; the others never ask.
    virtual bool IsCancelled() const { return false; }

protected:
    ~IProgress() = default;
};

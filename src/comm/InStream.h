#pragma once
// Where the binary payload of a reply from the tuner goes: a downloaded file, or the live-data
// packets. The link opens the stream before the reception, passes it every payload byte,
// commits it when the whole message came and closes it afterwards; the command deletes it
// after its last attempt when it owns it.
#include "comm/PayloadStream.h"

#include <cstddef>
#include <cstdint>

// Downloads larger than this are refused; a tuner's log is far smaller.
const uint64_t kDefaultPayloadLimit = 64ull * 1024 * 1024;

class CInStream : public CPayloadStream
{
public:
    // A raw stream takes every byte of the message: there is no XML text in front.
    virtual void SetRaw(bool raw) { m_raw = raw; }
    virtual bool Open() { return true; }
    // The reception brought the whole payload: the stream keeps what it took. May throw when it
    // cannot (a file that cannot be put in place).
    virtual void Commit() {}
    // Ends the reception. What an uncommitted stream took is dropped where it can be: a failed
    // download leaves the file that was there before.
    virtual void Close() {}
    // Takes the next n payload bytes; 0 when they were accepted.
    virtual int ConsumeData(const uint8_t* bytes, size_t n) = 0;
    virtual bool IsPacketStream() const { return false; }
    virtual bool IsIdle() const { return false; }
    // Asks the tuner to stop sending (the live-data stream); any thread.
    virtual void Halt() {}
    // The most payload bytes one reception may bring; a reply that brings more fails.
    virtual uint64_t GetByteLimit() const { return kDefaultPayloadLimit; }

    bool IsRaw() const { return m_raw; }

private:
    bool m_raw = false;
};

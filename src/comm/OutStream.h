#pragma once
// Where the binary payload of a request to the tuner would come from. The link sends it after
// the request's XML text and a zero byte. No request of the program carries one today; the
// interface keeps the message layout complete.
#include "comm/PayloadStream.h"

#include <cstddef>
#include <cstdint>

class COutStream : public CPayloadStream
{
public:
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Puts up to room bytes into buffer; the count, 0 when there is no more.
    virtual int ProduceData(uint8_t* buffer, size_t room) = 0;
};

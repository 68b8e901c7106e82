#pragma once
// What the two kinds of payload stream share: whether the command that carries one deletes it
// after its last attempt, and how many bytes it has moved.
#include <cstdint>

class CPayloadStream
{
public:
    virtual ~CPayloadStream() = default;

    bool IsOwned() const { return m_owned; }
    void SetOwned(bool owned) { m_owned = owned; }
    uint64_t GetByteTotal() const { return m_byteTotal; }

protected:
    uint64_t m_byteTotal = 0;

private:
    bool m_owned = true;
};

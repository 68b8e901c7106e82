#pragma once
// Whether bytes handed over a piece at a time are well-formed UTF-8 (ASCII included): no stray
// continuation byte, no sequence cut short, no overlong form, no surrogate, nothing above
// U+10FFFF. A character may be split between two pieces; one cut short by the end of all the
// bytes is no UTF-8 (IsWhole).
#include <cstddef>

class CUtf8Validity
{
public:
    void Take(const char* data, size_t size);
    // Whether the bytes so far hold nothing that is no UTF-8, a character that more bytes may
    // still finish aside.
    bool IsValid() const { return m_valid; }
    // Whether the bytes so far are UTF-8 as they stand, the last character finished.
    bool IsWhole() const { return m_valid && m_need == 0; }
    // Whether a character is still waiting for its last bytes.
    bool IsInsideCharacter() const { return m_valid && m_need > 0; }

private:
    void TakeByte(unsigned char byte);

    bool m_valid = true;
    // The continuation bytes the character being read still needs, and the range the next one
    // must fall in (narrower for the second byte of the leads that could start an overlong form,
    // a surrogate or a code point past U+10FFFF).
    int m_need = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};

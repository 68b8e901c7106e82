#include "xml/XmlCharacterReference.h"

#include "util/TextHelpers.h"

#include <algorithm>

namespace {

struct NamedEntity
{
    const char* text;
    size_t length;
    char character;
};
const NamedEntity kNamedEntities[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}};

int DecimalDigit(unsigned char c)
{
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

unsigned char At(const std::string& text, size_t pos)
{
    return pos < text.size() ? static_cast<unsigned char>(text[pos]) : 0;
}

} // namespace

bool CXmlCharacterReference::StartsAt(const std::string& text, size_t pos)
{
    return At(text, pos) == '&' && At(text, pos + 1) == '#' && At(text, pos + 2) != 0;
}

bool CXmlCharacterReference::Read(const std::string& text, size_t pos, CXmlCharacterReference& reference)
{
    const bool hex = At(text, pos + 2) == 'x';
    const size_t digits = pos + (hex ? 3 : 2);
    size_t end = digits;
    while (At(text, end) != 0 && At(text, end) != ';')
        ++end;
    if (At(text, digits) == 0 || At(text, end) != ';')
        return false;
    // TinyXML sums the digits with 32-bit place values, which wrap: "&#x100000041;" would come
    // out as 'A'. The sum here is the code the digits name, held at kBeyondUnicode once past
    // U+10FFFF, so such a reference names no character however many digits it has.
    // Its low byte is the sum of the digits' low bytes, since 256 divides 2^32, and is read
    // beside the code.
    const unsigned base = hex ? 16 : 10;
    unsigned long code = 0;
    unsigned long weight = 1;
    unsigned byte = 0;
    unsigned byteWeight = 1;
    for (size_t at = end - 1; At(text, at) != (hex ? 'x' : '#'); --at) {
        const int digit = hex ? HexDigitValue(static_cast<char>(At(text, at))) : DecimalDigit(At(text, at));
        if (digit < 0)
            return false;
        if (digit != 0)
            code = weight > kBeyondUnicode ? kBeyondUnicode : std::min(kBeyondUnicode, code + weight * digit);
        if (weight <= kBeyondUnicode)
            weight *= base;
        byte = (byte + byteWeight * static_cast<unsigned>(digit)) & 0xFF;
        byteWeight = (byteWeight * base) & 0xFF;
    }
    reference.code = code;
    reference.byte = static_cast<unsigned char>(byte);
    reference.end = end + 1;
    return true;
}

bool CXmlCharacterReference::NamesACharacter() const
{
    return code != 0 && (code < 0xD800 || code > 0xDFFF) && code < kBeyondUnicode;
}

bool CXmlNamedEntity::Read(const std::string& text, size_t pos, CXmlNamedEntity& entity)
{
    for (const NamedEntity& named : kNamedEntities) {
        if (text.compare(pos, named.length, named.text) == 0) {
            entity.character = named.character;
            entity.end = pos + named.length;
            return true;
        }
    }
    return false;
}

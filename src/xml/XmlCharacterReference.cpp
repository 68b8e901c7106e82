#include "xml/XmlCharacterReference.h"

#include "util/TextHelpers.h"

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
    unsigned long code = 0;
    unsigned weight = 1;
    for (size_t at = end - 1; At(text, at) != (hex ? 'x' : '#'); --at) {
        const int digit = hex ? HexDigitValue(static_cast<char>(At(text, at))) : DecimalDigit(At(text, at));
        if (digit < 0)
            return false;
        code += weight * static_cast<unsigned>(digit);
        weight *= hex ? 16 : 10;
    }
    reference.code = code;
    reference.end = end + 1;
    return true;
}

bool CXmlCharacterReference::NamesACharacter() const
{
    return code != 0 && (code < 0xD800 || code > 0xDFFF) && code <= 0x10FFFF;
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

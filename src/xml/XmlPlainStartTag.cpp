#include "xml/XmlPlainStartTag.h"

#include "util/TextHelpers.h"
#include "xml/XmlCharacterReference.h"
#include "xml/XmlLeftOutReferences.h"

#include <algorithm>
#include <utility>

#include <tinyxml.h>

namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// White space XML allows between the parts of a tag; TinyXML takes a few more bytes for it,
// which are left to it.
bool IsTagSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A byte of a value TinyXML keeps as it stands: any but the NUL that ends its text, and '&' and
// '<', which XML reads otherwise. Bytes above 127 stand so in either encoding TinyXML reads in (a
// UTF-8 character whole, else byte by byte), unless the mend rewrites their value.
bool IsPlainValueByte(char c)
{
    return c != '\0' && c != '&' && c != '<';
}

bool IsHigh(char c)
{
    return (static_cast<unsigned char>(c) & 0x80) != 0;
}

// The references left out of a tag's values, told as the mend tells those of a text: how many,
// and the first as it stands (its first bytes) with its line in the text.
struct LeftOut
{
    size_t count = 0;
    size_t first = 0;
    size_t firstEnd = 0;
};

// Reads the text a byte at a time; past its end it gives NUL, which no part of a tag holds.
class CTagReader
{
public:
    explicit CTagReader(const std::string& text) : m_text(text) {}

    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    bool AtEnd() const { return m_pos >= m_text.size(); }
    bool Take(char c)
    {
        if (Peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    void SkipSpace()
    {
        while (IsTagSpace(Peek()))
            ++m_pos;
    }
    // A name as TinyXML reads one, of ASCII alone: a letter or '_' first, then letters, digits
    // and "_-.:". Empty where none starts here.
    std::string Name()
    {
        const size_t start = m_pos;
        if (!IsAsciiLetter(Peek()) && Peek() != '_')
            return {};
        while (IsAsciiLetter(Peek()) || IsAsciiDigit(Peek()) || Peek() == '_' || Peek() == '-' || Peek() == '.' ||
               Peek() == ':')
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    // A quoted value of plain bytes and references, without its quotes; false where it is not
    // one.
    bool QuotedValue(std::string& value, LeftOut& leftOut)
    {
        const char quote = Peek();
        if (quote != '"' && quote != '\'')
            return false;
        const size_t begin = ++m_pos;
        ValueKinds kinds;
        if (!DecodeValue(quote, value, &leftOut, false, kinds))
            return false;
        // Read byte by byte, a value the mend rewrites becomes UTF-8, and with it each byte of
        // its that is no UTF-8 (XmlReferenceMend.h).
        if (kinds.high && kinds.mended && !kinds.stretchesUtf8 && !IsUtf8(m_text)) {
            m_pos = begin;
            value.clear();
            DecodeValue(quote, value, nullptr, true, kinds);
        }
        ++m_pos;
        return true;
    }

private:
    // What a value holds that decides how the mend reads it: bytes above 127, references it
    // rewrites (to no character, or beyond 127), and whether the stretches between those are
    // UTF-8, each with the characters of the entities and references in it.
    struct ValueKinds
    {
        bool high = false;
        bool mended = false;
        bool stretchesUtf8 = true;
    };

    bool DecodeValue(char quote, std::string& value, LeftOut* leftOut, bool bytesAsIsoLatin, ValueKinds& kinds)
    {
        std::string stretch;
        while (Peek() != quote) {
            const size_t start = m_pos;
            while (IsPlainValueByte(Peek()) && Peek() != quote)
                ++m_pos;
            const auto first = m_text.begin() + static_cast<std::ptrdiff_t>(start);
            const auto last = m_text.begin() + static_cast<std::ptrdiff_t>(m_pos);
            kinds.high = kinds.high || std::any_of(first, last, IsHigh);
            if (bytesAsIsoLatin)
                std::for_each(first, last, [&value](char c) { AppendUtf8(value, static_cast<unsigned char>(c)); });
            else
                value.append(first, last);
            stretch.append(first, last);
            if (Peek() != quote && (Peek() != '&' || !Reference(value, leftOut, kinds, stretch)))
                return false;
        }
        kinds.stretchesUtf8 = kinds.stretchesUtf8 && IsUtf8(stretch);
        return true;
    }

    // A named entity, or a reference of nothing but its digits, at the '&'.
    bool Reference(std::string& value, LeftOut* leftOut, ValueKinds& kinds, std::string& stretch)
    {
        CXmlNamedEntity entity;
        if (CXmlNamedEntity::Read(m_text, m_pos, entity)) {
            value += entity.character;
            stretch += entity.character;
            m_pos = entity.end;
            return true;
        }
        if (!OfDigitsAlone())
            return false;
        CXmlCharacterReference reference;
        if (!CXmlCharacterReference::Read(m_text, m_pos, reference))
            return false;
        if (reference.NamesACharacter())
            AppendUtf8(value, static_cast<char32_t>(reference.code));
        else if (leftOut && leftOut->count++ == 0)
            *leftOut = LeftOut{1, m_pos, reference.end};
        if (reference.NamesACharacter() && reference.code < 0x80) {
            stretch += static_cast<char>(reference.code);
        } else {
            kinds.mended = true;
            kinds.stretchesUtf8 = kinds.stretchesUtf8 && IsUtf8(stretch);
            stretch.clear();
        }
        m_pos = reference.end;
        return true;
    }

    // "&#" and decimal digits, or "&#x" and hexadecimal ones, up to a ';'.
    bool OfDigitsAlone() const
    {
        if (m_text.compare(m_pos, 2, "&#") != 0)
            return false;
        const bool hex = m_pos + 2 < m_text.size() && m_text[m_pos + 2] == 'x';
        size_t at = m_pos + (hex ? 3 : 2);
        const size_t first = at;
        while (at < m_text.size() && (hex ? HexDigitValue(m_text[at]) >= 0 : IsAsciiDigit(m_text[at])))
            ++at;
        return at > first && at < m_text.size() && m_text[at] == ';';
    }

    const std::string& m_text;
    size_t m_pos = 0;
};

} // namespace

bool CXmlPlainStartTag::Read(const std::string& text, const CXmlInputCheck::Limits& limits, std::string& name,
                             std::vector<CXmlTagAttribute>& attributes)
{
    attributes.clear();
    // The element and each of its attributes are nodes.
    if (limits.maxNesting < 1 || limits.maxNodes < 1)
        return false;
    CTagReader reader(text);
    if (!reader.Take('<'))
        return false;
    name = reader.Name();
    if (name.empty())
        return false;
    LeftOut leftOut;
    for (;;) {
        const bool spaced = IsTagSpace(reader.Peek());
        reader.SkipSpace();
        if (reader.Take('/'))
            break;
        const size_t count = attributes.size() + 1;
        // TinyXML reads an attribute right after a value too; XML wants white space there.
        if (!spaced || count > static_cast<size_t>(std::max(limits.maxAttributes, 0)) || count >= limits.maxNodes)
            return false;
        CXmlTagAttribute attribute;
        attribute.name = reader.Name();
        if (attribute.name.empty())
            return false;
        reader.SkipSpace();
        if (!reader.Take('='))
            return false;
        reader.SkipSpace();
        if (!reader.QuotedValue(attribute.value, leftOut))
            return false;
        // TinyXML refuses an element that names an attribute twice.
        for (const CXmlTagAttribute& before : attributes) {
            if (before.name == attribute.name)
                return false;
        }
        attributes.push_back(std::move(attribute));
    }
    if (!reader.Take('>') || !reader.AtEnd())
        return false;
    CXmlLeftOutReferences::TellOfText(text, leftOut.count, leftOut.first, leftOut.firstEnd);
    return true;
}

std::unique_ptr<TiXmlElement> CXmlPlainStartTag::Read(const std::string& text, const CXmlInputCheck::Limits& limits)
{
    std::string name;
    std::vector<CXmlTagAttribute> attributes;
    if (!Read(text, limits, name, attributes))
        return nullptr;
    auto element = std::make_unique<TiXmlElement>(name);
    for (const CXmlTagAttribute& attribute : attributes)
        element->SetAttribute(attribute.name, attribute.value);
    return element;
}

const std::string* FindXmlTagAttribute(const std::vector<CXmlTagAttribute>& attributes, const char* name)
{
    for (const CXmlTagAttribute& attribute : attributes) {
        if (attribute.name == name)
            return &attribute.value;
    }
    return nullptr;
}

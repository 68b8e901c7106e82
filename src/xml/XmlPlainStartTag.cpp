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
// '<', which XML reads otherwise. Bytes above 127 stand so in either encoding TinyXML reads in
// (a UTF-8 character whole, else byte by byte), but not where the mend rewrites a text of
// references around them (XmlReferenceMend.h): a tag holds either.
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
    // Whether a value held an entity or a reference.
    bool SawReference() const { return m_sawReference; }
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
        ++m_pos;
        while (Peek() != quote) {
            const size_t start = m_pos;
            while (IsPlainValueByte(Peek()) && Peek() != quote)
                ++m_pos;
            value.append(m_text, start, m_pos - start);
            if (Peek() != quote && (Peek() != '&' || !Reference(value, leftOut)))
                return false;
        }
        ++m_pos;
        return true;
    }

private:
    // A named entity, or a reference of nothing but its digits, at the '&'.
    bool Reference(std::string& value, LeftOut& leftOut)
    {
        m_sawReference = true;
        CXmlNamedEntity entity;
        if (CXmlNamedEntity::Read(m_text, m_pos, entity)) {
            value += entity.character;
            m_pos = entity.end;
            return true;
        }
        if (!OfDigitsAlone())
            return false;
        CXmlCharacterReference reference;
        if (!CXmlCharacterReference::Read(m_text, m_pos, reference))
            return false;
        if (reference.NamesACharacter()) {
            AppendUtf8(value, static_cast<char32_t>(reference.code));
        } else if (leftOut.count++ == 0) {
            leftOut.first = m_pos;
            leftOut.firstEnd = reference.end;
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
    bool m_sawReference = false;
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
    if (reader.SawReference() && std::any_of(text.begin(), text.end(), IsHigh))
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

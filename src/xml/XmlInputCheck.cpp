#include "xml/XmlInputCheck.h"

#include "xml/XmlCharacterReference.h"

#include <cctype>
#include <cstring>

#include <tinyxml.h>

namespace {

// The character tests are TinyXML's, with the same calls, so that they agree in every locale
// (white space: IsTinyXmlWhiteSpace).
bool IsNameStart(unsigned char c)
{
    return (c < 127 ? std::isalpha(c) : 1) || c == '_';
}

bool IsNameChar(unsigned char c)
{
    return (c < 127 ? std::isalnum(c) : 1) || c == '_' || c == '-' || c == '.' || c == ':';
}

// TinyXML lowers the text's plain (signed) char.
int ToLower(char c)
{
    return std::tolower(c);
}

bool PrefixEqual(const char* text, const char* tag, bool ignoreCase)
{
    if (*text == 0)
        return false;
    for (; *tag; ++text, ++tag) {
        if (*text == 0 || (ignoreCase ? ToLower(*text) != ToLower(*tag) : *text != *tag))
            return false;
    }
    return true;
}

} // namespace

namespace {

CXmlInputCheck::Limits NestingOnly(int maxNesting)
{
    CXmlInputCheck::Limits limits;
    limits.maxNesting = maxNesting;
    return limits;
}

} // namespace

CXmlInputCheck::Verdict CXmlInputCheck::Check(const std::string& text, int maxNesting)
{
    return Check(text, NestingOnly(maxNesting));
}

CXmlInputCheck::Verdict CXmlInputCheck::Check(const std::string& text, const Limits& limits)
{
    return Check(text, limits, CXmlTextReading::Of(text), nullptr);
}

CXmlInputCheck::Verdict CXmlInputCheck::Check(const std::string& text, const Limits& limits,
                                              const CXmlTextReading& reading,
                                              std::vector<CXmlReferenceRun>* referenceRuns)
{
    return CXmlInputCheck(text, limits, reading, referenceRuns).Run();
}

std::string CXmlInputCheck::Describe(Verdict verdict, int maxNesting)
{
    return Describe(verdict, NestingOnly(maxNesting));
}

std::string CXmlInputCheck::Describe(Verdict verdict, const Limits& limits)
{
    switch (verdict) {
    case Verdict::Safe: return std::string();
    case Verdict::TooDeep: return "XML nested deeper than " + std::to_string(limits.maxNesting) + " levels";
    case Verdict::ReadsPastEnd: return "XML text ends inside a multi-byte character";
    case Verdict::TooManyAttributes:
        return "XML element with more than " + std::to_string(limits.maxAttributes) + " attributes";
    case Verdict::TooManyNodes:
        return "XML text of more than " + std::to_string(limits.maxNodes) +
               " elements, attributes, texts and other nodes";
    }
    return std::string();
}

CXmlInputCheck::CXmlInputCheck(const std::string& text, const Limits& limits, const CXmlTextReading& reading,
                               std::vector<CXmlReferenceRun>* referenceRuns)
    : m_text(text)
    , m_limits(limits)
    , m_reading(reading)
    , m_referenceRuns(referenceRuns)
{
}

bool CXmlInputCheck::CountNode()
{
    if (++m_nodes <= m_limits.maxNodes)
        return true;
    m_verdict = Verdict::TooManyNodes;
    return false;
}

CXmlInputCheck::Verdict CXmlInputCheck::Run()
{
    size_t start = 0;
    if (m_reading.IsByteByByte()) {
        // A declaration cannot change that.
        m_encodingKnown = true;
        start = m_reading.GetStart();
    } else if (At(0) == 0xEF && At(1) == 0xBB && At(2) == 0xBF) {
        m_utf8 = true;
        m_encodingKnown = true;
    }
    size_t pos = SkipWhiteSpace(start);
    size_t withWhiteSpace = pos;
    // Outside the root element the parser stops at the first text.
    while (At(pos) != 0 && (At(pos) == '<' || m_depth > 0)) {
        if (!ReadNode(pos, withWhiteSpace))
            break;
        withWhiteSpace = pos;
        pos = SkipWhiteSpace(pos);
    }
    return m_verdict;
}

// Every node but an end tag is one the parser builds, whatever its kind: a text of an element,
// a comment, CDATA, a declaration or an unknown tag takes memory as an element does. The parser
// drops a text whose value is blank, which a text of references to white space is ("&#32;").
bool CXmlInputCheck::ReadNode(size_t& pos, size_t withWhiteSpace)
{
    if (m_depth > 0 && At(pos) == '<' && At(pos + 1) == '/') {
        --m_depth;
        return ReadEndTag(pos);
    }
    if (At(pos) == '<' && !StringEqual(pos, "<!", false) && IsNameStart(At(pos + 1)))
        return ReadElement(pos);
    if (At(pos) != '<') {
        // Also a text cut off by the end of the text, which the parser keeps.
        const bool read = SkipText(pos, withWhiteSpace);
        return (m_valueBlank || CountNode()) && read;
    }
    if (!CountNode())
        return false;
    if (StringEqual(pos, "<?xml", true))
        return ReadDeclaration(pos);
    if (StringEqual(pos, "<!--", false))
        return SkipPast(pos, 4, "-->");
    if (StringEqual(pos, "<![CDATA[", false))
        return SkipPast(pos, 9, "]]>");
    // Anything else, an end tag outside the root element too, is an unknown tag up to its '>'.
    return SkipUnknown(pos);
}

bool CXmlInputCheck::ReadElement(size_t& pos)
{
    if (++m_depth > m_limits.maxNesting) {
        m_verdict = Verdict::TooDeep;
        return false;
    }
    if (!CountNode())
        return false;
    bool selfClosed = false;
    if (!ReadOpenTag(pos, selfClosed))
        return false;
    if (selfClosed)
        --m_depth;
    return true;
}

bool CXmlInputCheck::ReadOpenTag(size_t& pos, bool& selfClosed)
{
    pos = SkipWhiteSpace(pos + 1);
    if (!ReadName(pos) || At(pos) == 0)
        return false;
    for (int attributes = 0;; ++attributes) {
        pos = SkipWhiteSpace(pos);
        if (At(pos) == '/') {
            if (At(pos + 1) != '>')
                return false;
            pos += 2;
            selfClosed = true;
            return true;
        }
        if (At(pos) == '>') {
            ++pos;
            return true;
        }
        if (attributes == m_limits.maxAttributes) {
            m_verdict = Verdict::TooManyAttributes;
            return false;
        }
        if (!CountNode() || !ReadAttribute(pos, TextKind::Content, nullptr) || At(pos) == 0)
            return false;
    }
}

// The parser compares the name with the open element's; a different name stops it, so any
// name will do here.
bool CXmlInputCheck::ReadEndTag(size_t& pos) const
{
    pos += 2;
    if (!ReadName(pos))
        return false;
    pos = SkipWhiteSpace(pos);
    if (At(pos) != '>')
        return false;
    ++pos;
    return true;
}

// A quote opens a value only after '='; a bare value ends at white space, '/' or '>'.
bool CXmlInputCheck::ReadAttribute(size_t& pos, TextKind kind, std::string* value)
{
    pos = SkipWhiteSpace(pos);
    if (!ReadName(pos) || At(pos) == 0)
        return false;
    pos = SkipWhiteSpace(pos);
    if (At(pos) != '=')
        return false;
    pos = SkipWhiteSpace(pos + 1);
    const unsigned char quote = At(pos);
    if (quote == 0)
        return false;
    if (quote == '\'' || quote == '"') {
        const char endTag[] = {static_cast<char>(quote), 0};
        ++pos;
        return ReadText(pos, endTag, false, kind, value);
    }
    for (unsigned char c = At(pos); c != 0 && !IsTinyXmlWhiteSpace(c) && c != '/' && c != '>'; c = At(++pos)) {
        if (c == '\'' || c == '"')
            return false;
        if (value)
            *value += static_cast<char>(c);
    }
    return true;
}

// A declaration at the top names the encoding of what follows it, until one has been named.
bool CXmlInputCheck::ReadDeclaration(size_t& pos)
{
    const bool namesEncoding = m_depth == 0 && !m_encodingKnown;
    std::string encoding;
    const bool read = SkipDeclaration(pos, namesEncoding ? &encoding : nullptr);
    if (read && namesEncoding)
        TakeDeclaredEncoding(encoding);
    return read;
}

// Only version, encoding and standalone are read as attributes (quotes may hide a '>' there);
// anything else is passed over up to white space or '>'.
bool CXmlInputCheck::SkipDeclaration(size_t& pos, std::string* encoding)
{
    pos += 5;
    while (At(pos) != 0) {
        if (At(pos) == '>') {
            ++pos;
            return true;
        }
        pos = SkipWhiteSpace(pos);
        if (At(pos) == 0)
            return false;
        if (StringEqual(pos, "version", true) || StringEqual(pos, "standalone", true)) {
            if (!ReadAttribute(pos, TextKind::Markup, nullptr))
                return false;
        } else if (StringEqual(pos, "encoding", true)) {
            std::string value;
            if (!ReadAttribute(pos, TextKind::Markup, &value))
                return false;
            if (encoding)
                *encoding = value;
        } else {
            while (At(pos) != 0 && At(pos) != '>' && !IsTinyXmlWhiteSpace(At(pos)))
                ++pos;
        }
    }
    return false;
}

void CXmlInputCheck::TakeDeclaredEncoding(const std::string& encoding)
{
    const char* name = encoding.c_str();
    m_utf8 = *name == 0 || PrefixEqual(name, "UTF-8", true) || PrefixEqual(name, "UTF8", true);
    m_encodingKnown = true;
}

// Text ends at the next '<' the parser sees; the position is left on it.
bool CXmlInputCheck::SkipText(size_t& pos, size_t withWhiteSpace)
{
    size_t end = TiXmlBase::IsWhiteSpaceCondensed() ? pos : withWhiteSpace;
    if (!ReadText(end, "<", true, TextKind::Content, nullptr))
        return false;
    pos = end - 1;
    return true;
}

// Comments and CDATA are read byte by byte up to their end.
bool CXmlInputCheck::SkipPast(size_t& pos, size_t startLength, const char* endTag) const
{
    pos += startLength;
    while (At(pos) != 0 && !StringEqual(pos, endTag, false))
        ++pos;
    if (At(pos) == 0)
        return false;
    pos += std::strlen(endTag);
    return true;
}

bool CXmlInputCheck::SkipUnknown(size_t& pos) const
{
    ++pos;
    while (At(pos) != 0 && At(pos) != '>')
        ++pos;
    if (At(pos) == 0)
        return false;
    ++pos;
    return true;
}

bool CXmlInputCheck::ReadText(size_t& pos, const char* endTag, bool trimWhiteSpace, TextKind kind, std::string* value)
{
    const size_t begin = pos;
    m_referenceToMend = false;
    m_valueBlank = true;
    m_blankUnlessMended = true;
    const bool condensed = trimWhiteSpace && TiXmlBase::IsWhiteSpaceCondensed();
    if (condensed)
        pos = SkipWhiteSpace(pos);
    while (At(pos) != 0 && !StringEqual(pos, endTag, false)) {
        if (condensed && IsTinyXmlWhiteSpace(At(pos)))
            ++pos;
        else if (!StepChar(pos, value))
            return false;
    }
    if (At(pos) == 0) {
        m_valueBlank = m_valueBlank && m_blankUnlessMended;
        return false;
    }
    if (m_referenceToMend && kind == TextKind::Content && m_referenceRuns)
        m_referenceRuns->push_back(CXmlReferenceRun{begin, pos, m_utf8});
    pos += std::strlen(endTag);
    return true;
}

// One character as the parser takes it: in UTF-8 as many bytes as the first one announces,
// whatever they are, else one byte; '&' starts an entity.
bool CXmlInputCheck::StepChar(size_t& pos, std::string* value)
{
    const int length = m_utf8 ? TiXmlBase::utf8ByteTable[At(pos)] : 1;
    if (length == 1 && At(pos) == '&')
        return StepEntity(pos, value);
    if (length <= 0)
        return false;
    m_valueBlank = m_valueBlank && length == 1 && IsTinyXmlWhiteSpace(At(pos));
    if (value)
        value->append(m_text, pos, static_cast<size_t>(length));
    pos += static_cast<size_t>(length);
    if (pos > m_text.size()) {
        m_verdict = Verdict::ReadsPastEnd;
        return false;
    }
    return true;
}

// A value is decoded only before the encoding is known, where a reference stands for the one
// byte the parser makes of it.
bool CXmlInputCheck::StepEntity(size_t& pos, std::string* value)
{
    if (CXmlCharacterReference::StartsAt(m_text, pos)) {
        CXmlCharacterReference reference;
        if (!CXmlCharacterReference::Read(m_text, pos, reference))
            return false;
        if (!reference.NamesACharacter() || (!m_utf8 && reference.code > 0x7F))
            m_referenceToMend = true;
        // A reference to no character is left out of a text that ends (XmlReferenceMend.h); the
        // parser keeps what it makes of one in a text cut off by the end.
        if (reference.NamesACharacter())
            m_valueBlank = m_valueBlank && reference.code <= 0x7F && IsTinyXmlWhiteSpace(reference.byte);
        else
            m_blankUnlessMended = false;
        if (value)
            *value += static_cast<char>(reference.byte);
        pos = reference.end;
        return true;
    }
    CXmlNamedEntity entity;
    if (CXmlNamedEntity::Read(m_text, pos, entity)) {
        m_valueBlank = false;
        if (value)
            *value += entity.character;
        pos = entity.end;
        return true;
    }
    ++pos; // an unknown entity: the '&' is dropped
    return true;
}

bool CXmlInputCheck::ReadName(size_t& pos) const
{
    if (!IsNameStart(At(pos)))
        return false;
    while (At(pos) != 0 && IsNameChar(At(pos)))
        ++pos;
    return true;
}

// In UTF-8 the byte-order mark and the two non-characters U+FFFE and U+FFFF count as white
// space.
size_t CXmlInputCheck::SkipWhiteSpace(size_t pos) const
{
    for (;;) {
        if (m_utf8 && At(pos) == 0xEF &&
            ((At(pos + 1) == 0xBB && At(pos + 2) == 0xBF) ||
             (At(pos + 1) == 0xBF && (At(pos + 2) == 0xBE || At(pos + 2) == 0xBF)))) {
            pos += 3;
            continue;
        }
        if (At(pos) == 0 || !IsTinyXmlWhiteSpace(At(pos)))
            return pos;
        ++pos;
    }
}

bool CXmlInputCheck::StringEqual(size_t pos, const char* tag, bool ignoreCase) const
{
    return pos < m_text.size() && PrefixEqual(m_text.c_str() + pos, tag, ignoreCase);
}

// The parser reads the text as a C string: the byte at the end is its terminating zero.
unsigned char CXmlInputCheck::At(size_t pos) const
{
    return pos < m_text.size() ? static_cast<unsigned char>(m_text[pos]) : 0;
}

#include "xml/XmlStreamCheck.h"

#include <algorithm>
#include <cstring>

namespace {

// What may follow "<!": a comment, a CDATA section or the document type. Anything else is a
// declaration of the internal subset, or an error the parser stops at.
const char* const kBangStarts[] = {"--", "[CDATA[", "DOCTYPE"};

bool StartsABang(const std::string& text)
{
    return std::any_of(std::begin(kBangStarts), std::end(kBangStarts),
                       [&text](const char* start) { return std::strncmp(start, text.c_str(), text.size()) == 0; });
}

const char* Find(const char* at, const char* end, char c)
{
    return static_cast<const char*>(std::memchr(at, c, static_cast<size_t>(end - at)));
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

} // namespace

CXmlStreamCheck::CXmlStreamCheck(int maxAttributes) : m_maxAttributes(maxAttributes) {}

bool CXmlStreamCheck::Take(const char* data, size_t size)
{
    const char* at = data;
    const char* const end = data + size;
    while (at < end && !m_refused) {
        switch (m_place) {
        case Place::Text: at = TakeText(at, end); break;
        case Place::Open: at = TakeOpen(at, end); break;
        case Place::Bang: at = TakeBang(at, end); break;
        case Place::StartTag: at = TakeStartTag(at, end); break;
        case Place::Quoted: at = TakeQuoted(at, end); break;
        case Place::Closing: at = TakeClosing(at, end); break;
        case Place::DocType: at = TakeDocType(at, end); break;
        case Place::Subset: at = TakeSubset(at, end); break;
        case Place::Declaration: at = TakeDeclaration(at, end); break;
        case Place::SubsetEnd: at = TakeSubsetEnd(at, end); break;
        }
    }
    return !m_refused;
}

std::string CXmlStreamCheck::Describe() const
{
    if (!m_refused)
        return std::string();
    CXmlInputCheck::Limits limits;
    limits.maxAttributes = m_maxAttributes;
    return CXmlInputCheck::Describe(CXmlInputCheck::Verdict::TooManyAttributes, limits);
}

void CXmlStreamCheck::Leave()
{
    m_place = m_inSubset ? Place::Subset : Place::Text;
}

void CXmlStreamCheck::EnterClosing(char mark, int marks)
{
    m_place = Place::Closing;
    m_mark = mark;
    m_marks = marks;
    m_marksInRow = 0;
}

const char* CXmlStreamCheck::TakeText(const char* at, const char* end)
{
    const char* open = Find(at, end, '<');
    if (!open)
        return end;
    m_place = Place::Open;
    return open + 1;
}

const char* CXmlStreamCheck::TakeOpen(const char* at, const char* end)
{
    const char c = *at;
    if (c == '?') {
        EnterClosing('?', 1);
        return at + 1;
    }
    if (c == '!') {
        m_place = Place::Bang;
        m_bang.clear();
        return at + 1;
    }
    // The internal subset holds nothing else that begins with '<'.
    if (m_inSubset) {
        m_place = Place::Declaration;
        return at;
    }
    // An end tag has no attributes.
    if (c == '/') {
        m_place = Place::Text;
        return at + 1;
    }
    return TakeStartTagQuickly(at, end);
}

// Up to the next '<' a start tag has no more attributes than bytes: if the next '<' comes
// soon enough, the tag's bytes need no look.
const char* CXmlStreamCheck::TakeStartTagQuickly(const char* at, const char* end)
{
    const size_t room = std::min(static_cast<size_t>(end - at), static_cast<size_t>(m_maxAttributes) + 1);
    if (const char* next = Find(at, at + room, '<')) {
        m_place = Place::Open;
        return next + 1;
    }
    m_place = Place::StartTag;
    m_attributes = 0;
    return at;
}

const char* CXmlStreamCheck::TakeBang(const char* at, const char* end)
{
    while (at < end) {
        m_bang += *at++;
        if (m_bang == "--") {
            EnterClosing('-', 2);
            return at;
        }
        if (m_bang == "[CDATA[") {
            EnterClosing(']', 2);
            return at;
        }
        if (m_bang == "DOCTYPE") {
            m_place = Place::DocType;
            return at;
        }
        if (!StartsABang(m_bang)) {
            // The byte that told is read again as the declaration's: it may be its '>' or a quote.
            m_place = Place::Declaration;
            return at - 1;
        }
    }
    return end;
}

const char* CXmlStreamCheck::TakeStartTag(const char* at, const char* end)
{
    for (; at < end; ++at) {
        const char c = *at;
        if (c == '=') {
            if (++m_attributes > m_maxAttributes) {
                m_refused = true;
                return end;
            }
        } else if (IsQuote(c)) {
            m_place = Place::Quoted;
            m_quote = c;
            m_quotedIn = Place::StartTag;
            return at + 1;
        } else if (c == '>') {
            m_place = Place::Text;
            return at + 1;
        } else if (c == '<') {
            m_place = Place::Open;
            return at + 1;
        }
    }
    return end;
}

// A value of a start tag ends at its quote, or at a '<', where the parser stops; a literal of
// the document type at its quote alone.
const char* CXmlStreamCheck::TakeQuoted(const char* at, const char* end)
{
    if (m_quotedIn != Place::StartTag) {
        const char* close = Find(at, end, m_quote);
        if (!close)
            return end;
        m_place = m_quotedIn;
        return close + 1;
    }
    for (; at < end; ++at) {
        if (*at == m_quote) {
            m_place = Place::StartTag;
            return at + 1;
        }
        if (*at == '<') {
            m_place = Place::Open;
            return at + 1;
        }
    }
    return end;
}

// "-->", "]]>" and "?>" end the three; more marks before the '>' end them as well, since the
// parser either ends them there too or stops at an error before.
const char* CXmlStreamCheck::TakeClosing(const char* at, const char* end)
{
    while (at < end) {
        if (m_marksInRow == 0) {
            at = Find(at, end, m_mark);
            if (!at)
                return end;
        }
        const char c = *at++;
        if (c == m_mark) {
            ++m_marksInRow;
        } else if (c == '>' && m_marksInRow >= m_marks) {
            Leave();
            return at;
        } else {
            m_marksInRow = 0;
        }
    }
    return end;
}

const char* CXmlStreamCheck::TakeDocType(const char* at, const char* end)
{
    for (; at < end; ++at) {
        const char c = *at;
        if (IsQuote(c)) {
            m_place = Place::Quoted;
            m_quote = c;
            m_quotedIn = Place::DocType;
            return at + 1;
        }
        if (c == '[') {
            m_place = Place::Subset;
            m_inSubset = true;
            return at + 1;
        }
        if (c == '>') {
            Leave();
            return at + 1;
        }
    }
    return end;
}

const char* CXmlStreamCheck::TakeSubset(const char* at, const char* end)
{
    for (; at < end; ++at) {
        if (*at == '<') {
            m_place = Place::Open;
            return at + 1;
        }
        if (*at == ']') {
            m_place = Place::SubsetEnd;
            return at + 1;
        }
    }
    return end;
}

const char* CXmlStreamCheck::TakeDeclaration(const char* at, const char* end)
{
    for (; at < end; ++at) {
        const char c = *at;
        if (IsQuote(c)) {
            m_place = Place::Quoted;
            m_quote = c;
            m_quotedIn = Place::Declaration;
            return at + 1;
        }
        if (c == '>') {
            Leave();
            return at + 1;
        }
    }
    return end;
}

const char* CXmlStreamCheck::TakeSubsetEnd(const char* at, const char* end)
{
    const char* close = Find(at, end, '>');
    if (!close)
        return end;
    m_place = Place::Text;
    m_inSubset = false;
    return close + 1;
}

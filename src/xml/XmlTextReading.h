#pragma once
// How TinyXML reads a text from outside the program: by UTF-8 characters, where the text is
// well-formed UTF-8 and its byte-order mark or declaration says so (TinyXML finds that out as
// it reads), or byte by byte, where the text is not UTF-8 whatever it declares, so that a byte
// such as an ISO-8859-1 "é" never takes the quote or the '<' behind it along.
//
// The choice is made once for a text and handed both to the check that keeps hostile text
// away from the parser (CXmlInputCheck) and to the parser (CXmlDom): were they to read one text
// differently, the check would count other elements than the parser builds.
#include <cctype>
#include <cstddef>
#include <string>

#include <tinyxml.h>

// TinyXML's test of white space, with the same call, so that what reads a text beside it (the
// check, the plain text element) takes the same bytes for white space in every locale.
inline bool IsTinyXmlWhiteSpace(unsigned char c)
{
    return std::isspace(c) || c == '\n' || c == '\r';
}

class CXmlTextReading
{
public:
    static CXmlTextReading Of(const std::string& text);

    // Byte by byte from the start, whatever the text declares.
    bool IsByteByByte() const { return m_byteByByte; }
    // What TinyXML's parse is handed.
    TiXmlEncoding GetEncoding() const { return m_byteByByte ? TIXML_ENCODING_LEGACY : TIXML_DEFAULT_ENCODING; }
    // Where the parse begins: after the UTF-8 mark of a text read byte by byte, which is no
    // text of it.
    size_t GetStart() const { return m_start; }

private:
    CXmlTextReading(bool byteByByte, size_t start) : m_byteByByte(byteByByte), m_start(start) {}

    bool m_byteByByte;
    size_t m_start;
};

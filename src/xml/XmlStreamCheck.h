#pragma once
// Checks XML text that a streaming parser (libxml2's push parser) takes a slice at a time,
// each slice before the parser gets it. Before it takes an attribute, the parser looks through
// the element's earlier attributes for one of the same name, so an element of many attributes
// takes time with their square; the check refuses the text at the slice in which an element
// gets more than kMaxXmlAttributes, so that the parser never reads such a start tag.
//
// An attribute is a '=' outside quoted values between '<' and the tag's closing '>', one per
// attribute in well-formed text. Comments, CDATA sections, processing instructions and the
// document type (with its internal subset) are passed over as the parser passes over them, so
// a '<', '=', '>' or quote in them counts for nothing.
//
// A start tag never reaches past the next '<': no attribute value holds one, and the parser
// stops at one that does, with an error, before it reads another attribute. So a tag whose '<'
// lies at most as many bytes before the next '<' as an element may have attributes is passed
// over with memchr, as text is; only a longer one, or one the slice cuts, is read byte by byte.
#include "xml/XmlInputCheck.h"

#include <cstddef>
#include <string>

class CXmlStreamCheck
{
public:
    explicit CXmlStreamCheck(int maxAttributes = kMaxXmlAttributes);

    // Takes the next slice of the text: false from the slice on in which an element has more
    // attributes than the limit.
    bool Take(const char* data, size_t size);
    bool Refused() const { return m_refused; }
    // The reason for the event log, in the words of CXmlInputCheck.
    std::string Describe() const;

private:
    // Where in the text the last byte taken lies.
    enum class Place {
        Text, // content, or between the top-level nodes
        Open, // just after a '<'
        Bang, // after "<!", until it is known what follows
        StartTag, // in a start tag read byte by byte, outside quoted values
        Quoted, // in a quoted value or literal
        Closing, // in a comment, CDATA section or processing instruction
        DocType, // in the document type, outside its internal subset
        Subset, // in the internal subset, between declarations
        Declaration, // in a declaration of the internal subset, or an unknown "<!" tag
        SubsetEnd, // after the internal subset's ']', up to the document type's '>'
    };

    const char* TakeText(const char* at, const char* end);
    const char* TakeOpen(const char* at, const char* end);
    const char* TakeStartTagQuickly(const char* at, const char* end);
    const char* TakeBang(const char* at, const char* end);
    const char* TakeStartTag(const char* at, const char* end);
    const char* TakeQuoted(const char* at, const char* end);
    const char* TakeClosing(const char* at, const char* end);
    const char* TakeDocType(const char* at, const char* end);
    const char* TakeSubset(const char* at, const char* end);
    const char* TakeDeclaration(const char* at, const char* end);
    const char* TakeSubsetEnd(const char* at, const char* end);

    // Ends a construct of the document type or the content; what follows is of the one it is in.
    void Leave();
    void EnterClosing(char mark, int marks);

    int m_maxAttributes;
    Place m_place = Place::Text;
    bool m_inSubset = false;
    bool m_refused = false;
    int m_attributes = 0;
    // The quote that ends the quoted value or literal, and the place it lies in.
    char m_quote = 0;
    Place m_quotedIn = Place::StartTag;
    // What follows "<!" so far: the start of "--", "[CDATA[" or "DOCTYPE".
    std::string m_bang;
    // A comment, CDATA section or processing instruction ends at this many marks ('-', ']',
    // '?') and a '>'; how many marks were last in a row.
    char m_mark = 0;
    int m_marks = 0;
    int m_marksInRow = 0;
};

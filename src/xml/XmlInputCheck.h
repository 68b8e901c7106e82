#pragma once
// Checks XML text from outside the program (files, the tuner's replies) before TinyXML parses
// it. TinyXML's parser calls itself once per nested element, so deeply nested text exhausts
// the stack; and in UTF-8 text it steps over a character's bytes without looking at them, so a
// character cut off by the end of the text makes it read beyond the text.
//
// Before it adds an attribute to an element, TinyXML looks through the element's attributes for
// one of the same name, so an element of many attributes takes time with their square; and each
// element and attribute becomes a node of its own of about a hundred bytes.
//
// The check reads the text as TinyXML's parser reads it (comments, CDATA, declarations, other
// "<!" and "<?" tags, quoted and bare attribute values, entities, UTF-8 characters and the
// encoding a declaration names, each value of a declaration read into the bytes the parser
// makes of it), in one pass and without recursion, counting open elements, each element's
// attributes and every node the parser builds: elements, attributes, texts, comments, CDATA,
// declarations and unknown tags. Where the parser would stop at an
// error, the check stops too: nothing after it is parsed. It reads the text the way the parser
// is told to (CXmlTextReading), by UTF-8 characters or byte by byte.
//
// On the way it finds the texts whose character references the parser would not read as the
// characters they name (CXmlReferenceRun), for CXmlReferenceMend.
#include "xml/XmlTextReading.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

// Documents of this program nest fewer than 16 levels.
constexpr int kMaxXmlNesting = 64;
// Elements of this program carry fewer than 20 attributes; the most, a live-data stream start
// of a whole packet, about 400.
constexpr int kMaxXmlAttributes = 1024;

// An element's text or an attribute's quoted value, [begin, end) of the text, that holds a
// character reference the parser would not read as the character it names: read by UTF-8
// characters, one that names no character at all ("&#0;"); read byte by byte, any beyond 127,
// of which the parser keeps only the low byte.
struct CXmlReferenceRun
{
    size_t begin = 0;
    size_t end = 0;
    bool utf8 = false;
};

class CXmlInputCheck
{
public:
    enum class Verdict { Safe, TooDeep, ReadsPastEnd, TooManyAttributes, TooManyNodes };

    // What a text may hold: a kind of document that is small by nature bounds its nodes (its
    // elements, attributes, texts and every other node together) as well.
    struct Limits
    {
        int maxNesting = kMaxXmlNesting;
        int maxAttributes = kMaxXmlAttributes;
        size_t maxNodes = std::numeric_limits<size_t>::max();
    };

    static Verdict Check(const std::string& text, int maxNesting = kMaxXmlNesting);
    // The text read as CXmlTextReading::Of chooses.
    static Verdict Check(const std::string& text, const Limits& limits);
    // The text read as the parser is told to; the texts whose references need mending go to
    // referenceRuns, when given, in the order of the text.
    static Verdict Check(const std::string& text, const Limits& limits, const CXmlTextReading& reading,
                         std::vector<CXmlReferenceRun>* referenceRuns);
    // The reason for the event log.
    static std::string Describe(Verdict verdict, int maxNesting = kMaxXmlNesting);
    static std::string Describe(Verdict verdict, const Limits& limits);

private:
    // Whether a text's entities are read into its value (an element's text or attribute) or are
    // part of markup (a declaration's attributes), which the parser reads but never mends.
    enum class TextKind { Content, Markup };

    CXmlInputCheck(const std::string& text, const Limits& limits, const CXmlTextReading& reading,
                   std::vector<CXmlReferenceRun>* referenceRuns);

    Verdict Run();
    bool ReadNode(size_t& pos, size_t withWhiteSpace);
    bool ReadElement(size_t& pos);
    bool ReadOpenTag(size_t& pos, bool& selfClosed);
    bool ReadEndTag(size_t& pos) const;
    bool ReadAttribute(size_t& pos, TextKind kind, std::string* value);
    bool ReadDeclaration(size_t& pos);
    bool SkipDeclaration(size_t& pos, std::string* encoding);
    bool SkipText(size_t& pos, size_t withWhiteSpace);
    bool SkipPast(size_t& pos, size_t startLength, const char* endTag) const;
    bool SkipUnknown(size_t& pos) const;
    bool ReadText(size_t& pos, const char* endTag, bool trimWhiteSpace, TextKind kind, std::string* value);
    bool StepChar(size_t& pos, std::string* value);
    bool StepEntity(size_t& pos, std::string* value);
    bool ReadName(size_t& pos) const;
    size_t SkipWhiteSpace(size_t pos) const;
    bool StringEqual(size_t pos, const char* tag, bool ignoreCase) const;
    unsigned char At(size_t pos) const;
    void TakeDeclaredEncoding(const std::string& encoding);

    // One more element or attribute; false, with the verdict set, beyond the limit.
    bool CountNode();

    const std::string& m_text;
    const Limits m_limits;
    const CXmlTextReading m_reading;
    std::vector<CXmlReferenceRun>* const m_referenceRuns;
    // Whether the text being read holds a reference the parser would read wrongly, and whether
    // all the parser makes of it so far is white space.
    bool m_referenceToMend = false;
    bool m_valueBlank = true;
    // Whether a reference to no character, which a text that ends leaves out, is not among them.
    bool m_blankUnlessMended = true;
    int m_depth = 0;
    size_t m_nodes = 0;
    bool m_utf8 = false;
    bool m_encodingKnown = false;
    Verdict m_verdict = Verdict::Safe;
};

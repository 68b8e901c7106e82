#pragma once
// The one line of the event log that tells of the character references the mends of a document
// left out of its texts (XmlReferenceMend.h): how many, and where the first stood. A document
// read a part at a time, each part mended on its own (a log document's elements, each parsed
// from its own text), gathers what its mends leave out in one of these while it is read, so that
// it gets one line too, which counts the lines of the whole document.
#include <cstddef>
#include <string>

class CXmlLeftOutReferences
{
public:
    // Gathers what the mends on this thread leave out while it lives; nothing is told until
    // Report. Where several live on a thread, the last one made gathers.
    CXmlLeftOutReferences();
    ~CXmlLeftOutReferences();
    CXmlLeftOutReferences(const CXmlLeftOutReferences&) = delete;
    CXmlLeftOutReferences& operator=(const CXmlLeftOutReferences&) = delete;

    // The line of the document on which the texts mended next begin.
    void SetFirstLine(int line) { m_firstLine = line; }
    // Tells what was gathered in one line, if anything, and gathers anew.
    void Report();

    // A mend's references left out of one text: how many, the first as the line shows it, and
    // the line of the text it stood on. Gathered where this thread gathers, else told at once.
    static void Tell(size_t count, const std::string& first, int line);
    // The same of the references left out of a text, the first of them at [begin, end) in it: it
    // shows that reference's start as it stands, and the line of the text it stood on.
    static void TellOfText(const std::string& text, size_t count, size_t begin, size_t end);

private:
    static void Write(size_t count, const std::string& first, int line);

    CXmlLeftOutReferences* const m_outer;
    int m_firstLine = 1;
    size_t m_count = 0;
    std::string m_first;
    int m_line = 0;
};

#pragma once
// Prints a document for a file, laid out as TinyXML's printer lays it out, with its texts
// written so that a strict XML reader reads from the file the texts the program holds, and so
// does the program when it reads the file again:
// - In a file declared ISO-8859-1, a text kept as UTF-8 (StoredText.h) is written with each
//   character beyond ASCII as a character reference, which the program reads back as a UTF-8
//   text (XmlReferenceMend.h): it keeps its bytes, and a strict reader reads its characters.
// - Every other text keeps its bytes; markup characters and control characters are written as
//   TinyXML writes them ("&amp;", "&#x09;").
#include <string>

#include <tinyxml.h>

class CXmlFilePrinter : public TiXmlVisitor
{
public:
    enum class Encoding { Utf8, Latin1 };

    explicit CXmlFilePrinter(Encoding fileEncoding) : m_encoding(fileEncoding) {}

    // ISO-8859-1 for a tree holding a text that is no UTF-8, whose bytes TinyXML would read wrongly
    // in a file declared UTF-8 (a byte above 127 takes the quote behind it along); else UTF-8.
    static Encoding EncodingFor(const TiXmlNode& node);

    const std::string& GetText() const { return m_text; }

    // One text as it stands in the file.
    static void AppendEscaped(std::string& out, const std::string& text, Encoding fileEncoding);

    bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute) override;
    bool VisitExit(const TiXmlElement& element) override;
    bool Visit(const TiXmlDeclaration& declaration) override;
    bool Visit(const TiXmlText& text) override;
    bool Visit(const TiXmlComment& comment) override;
    bool Visit(const TiXmlUnknown& unknown) override;

private:
    void Indent();
    void LineBreak() { m_text += '\n'; }

    const Encoding m_encoding;
    std::string m_text;
    int m_depth = 0;
    // An element of one text and nothing else is written on one line.
    bool m_textInline = false;
};

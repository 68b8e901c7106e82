#include "xml/XmlFilePrinter.h"

#include "util/TextHelpers.h"

#include <vector>

namespace {

void AppendReference(std::string& out, unsigned character)
{
    out += FormatC(character < 0x100 ? "&#x%02X;" : "&#x%X;", character);
}

// A character of a UTF-8 text, or a byte of any other.
void AppendCharacter(std::string& out, char32_t character)
{
    switch (character) {
    case U'&': out += "&amp;"; break;
    case U'<': out += "&lt;"; break;
    case U'>': out += "&gt;"; break;
    case U'"': out += "&quot;"; break;
    case U'\'': out += "&apos;"; break;
    default:
        if (character < 0x20 || character > 0x7F)
            AppendReference(out, static_cast<unsigned>(character));
        else
            out += static_cast<char>(character);
    }
}

bool HoldsText(const TiXmlElement& element)
{
    const TiXmlNode* child = element.FirstChild();
    return child && child->ToText() && child == element.LastChild() && !child->ToText()->CDATA();
}

} // namespace

CXmlFilePrinter::Encoding CXmlFilePrinter::EncodingFor(const TiXmlNode& node)
{
    // Iterative: a tree read from a file may nest as deeply as its check lets it.
    std::vector<const TiXmlNode*> pending = {&node};
    while (!pending.empty()) {
        const TiXmlNode* current = pending.back();
        pending.pop_back();
        if (const TiXmlElement* element = current->ToElement()) {
            for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute;
                 attribute = attribute->Next()) {
                if (!IsUtf8(attribute->NameTStr()) || !IsUtf8(attribute->ValueStr()))
                    return Encoding::Latin1;
            }
        }
        // An element's value is its name; every other node's, its text.
        if (!IsUtf8(current->ValueStr()))
            return Encoding::Latin1;
        for (const TiXmlNode* child = current->FirstChild(); child; child = child->NextSibling())
            pending.push_back(child);
    }
    return Encoding::Utf8;
}

void CXmlFilePrinter::AppendEscaped(std::string& out, const std::string& text, Encoding fileEncoding)
{
    // Only UTF-8 texts in an ISO-8859-1 file are written by characters; bytes above 127 of any
    // other text go as they are.
    if (fileEncoding == Encoding::Latin1 && !IsAscii(text) && IsUtf8(text)) {
        for (const char32_t character : Utf8Characters(text))
            AppendCharacter(out, character);
        return;
    }
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        if (value > 0x7F)
            out += byte;
        else
            AppendCharacter(out, value);
    }
}

void CXmlFilePrinter::Indent()
{
    m_text.append(static_cast<size_t>(m_depth) * 4, ' ');
}

bool CXmlFilePrinter::VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute)
{
    Indent();
    m_text += '<';
    m_text += element.ValueStr();
    for (const TiXmlAttribute* attribute = firstAttribute; attribute; attribute = attribute->Next()) {
        m_text += ' ';
        AppendEscaped(m_text, attribute->NameTStr(), m_encoding);
        m_text += "=\"";
        AppendEscaped(m_text, attribute->ValueStr(), m_encoding);
        m_text += '"';
    }
    if (!element.FirstChild()) {
        m_text += " />";
        LineBreak();
    } else {
        m_text += '>';
        m_textInline = HoldsText(element);
        if (!m_textInline)
            LineBreak();
    }
    ++m_depth;
    return true;
}

bool CXmlFilePrinter::VisitExit(const TiXmlElement& element)
{
    --m_depth;
    if (!element.FirstChild())
        return true;
    if (m_textInline)
        m_textInline = false;
    else
        Indent();
    m_text += "</";
    m_text += element.ValueStr();
    m_text += '>';
    LineBreak();
    return true;
}

bool CXmlFilePrinter::Visit(const TiXmlDeclaration& declaration)
{
    Indent();
    declaration.Print(nullptr, 0, &m_text);
    LineBreak();
    return true;
}

bool CXmlFilePrinter::Visit(const TiXmlText& text)
{
    if (text.CDATA()) {
        Indent();
        m_text += "<![CDATA[" + text.ValueStr() + "]]>";
        LineBreak();
    } else if (m_textInline) {
        AppendEscaped(m_text, text.ValueStr(), m_encoding);
    } else {
        Indent();
        AppendEscaped(m_text, text.ValueStr(), m_encoding);
        LineBreak();
    }
    return true;
}

bool CXmlFilePrinter::Visit(const TiXmlComment& comment)
{
    Indent();
    m_text += "<!--" + comment.ValueStr() + "-->";
    LineBreak();
    return true;
}

bool CXmlFilePrinter::Visit(const TiXmlUnknown& unknown)
{
    Indent();
    m_text += '<' + unknown.ValueStr() + '>';
    LineBreak();
    return true;
}

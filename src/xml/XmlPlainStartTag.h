#pragma once
// An empty element of plain attributes ("<value time=\"50\" data=\"1a\"/>"), built without the
// check and the parser. A log holds millions of such elements that are read one by one from
// their own text (a bus, a channel, a value the streaming reader could not take as its parser
// gave it), and the check and a TinyXML document for each cost several times the parse of the
// whole log. A tag of ASCII names as TinyXML reads them, white space of the four kinds XML knows
// between them, and quoted values of bytes as they stand (any but NUL, '&' and '<'), the five
// named entities and character references of digits alone, holds nothing the check could refuse
// (within its bounds) or TinyXML read otherwise than this reading does; each reference reads as
// the mend and TinyXML read it (XmlReferenceMend.h): the character it names in UTF-8, or, naming
// none, left out of its value and told as the mend tells it; and a value the mend rewrites in a
// tag that is no UTF-8 has its bytes in UTF-8 as the mend writes them. Any other text, and a name
// given twice, are left to the check and the parser.
#include "xml/XmlInputCheck.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

// An attribute of a start tag as TinyXML reads it.
struct CXmlTagAttribute
{
    std::string name;
    std::string value;
};

class CXmlPlainStartTag
{
public:
    // The name and the attributes, in their order, of the element TinyXML would build from the
    // text; false, with nothing told, where the text is not one plain empty element within the
    // limits. The attributes' room is used again from tag to tag.
    static bool Read(const std::string& text, const CXmlInputCheck::Limits& limits, std::string& name,
                     std::vector<CXmlTagAttribute>& attributes);
    // The element itself; nullptr where the text is not of that form.
    static std::unique_ptr<TiXmlElement> Read(const std::string& text, const CXmlInputCheck::Limits& limits);
};

// The value of the first attribute of the name, as TiXmlElement::Attribute finds it; none where
// there is no such attribute.
const std::string* FindXmlTagAttribute(const std::vector<CXmlTagAttribute>& attributes, const char* name);

#pragma once
// An element that holds nothing but plain text ("<notes>...</notes>"), built without the parser.
// A log's notes may run to a hundred megabytes, which TinyXML reads a character at a time, each
// one checked before (CXmlInputCheck); an element of one plain name, no attributes and a text of
// ASCII bytes other than '<', '&' and NUL holds nothing either of them could read otherwise than
// as its bytes, so the element TinyXML would build is made here in two passes over the text: the
// text with its white space condensed as TinyXML is set to condense it, and no text at all where
// it is blank. Any other text is left to the parser.
#include <memory>
#include <string>

class TiXmlElement;

class CXmlPlainTextElement
{
public:
    // The element TinyXML would build from the text, which then takes the text's bytes (the
    // text is left empty); nullptr, the text as it was, where it is not of that form.
    static std::unique_ptr<TiXmlElement> Read(std::string& text);
};

#pragma once
// A character reference ("&#233;", "&#xE9;") as TinyXML reads it: the digits are taken
// backwards from the next ';' down to the 'x' (or the '#'), so whatever stands before that is
// passed over, and the code is summed as TinyXML sums it. The check of a text and the mending
// of its references read references and named entities through these readers, so they agree
// with the parser and with each other.
#include <cstddef>
#include <string>

struct CXmlCharacterReference
{
    unsigned long code = 0;
    // Just after the reference's ';'.
    size_t end = 0;

    // The reference whose '&' stands at pos; false where TinyXML stops the parse at it. The text
    // must hold a "&#" and a byte after it at pos.
    static bool Read(const std::string& text, size_t pos, CXmlCharacterReference& reference);
    static bool StartsAt(const std::string& text, size_t pos);

    // Whether any text can hold the character: not U+0000, no half of a UTF-16 pair, nothing
    // beyond U+10FFFF.
    bool NamesACharacter() const;
};

// One of the five entities TinyXML knows by name ("&amp;", "&lt;", "&gt;", "&quot;", "&apos;").
struct CXmlNamedEntity
{
    char character = 0;
    // Just after the entity's ';'.
    size_t end = 0;

    // The entity whose '&' stands at pos; false for any other text, whose '&' TinyXML drops.
    static bool Read(const std::string& text, size_t pos, CXmlNamedEntity& entity);
};

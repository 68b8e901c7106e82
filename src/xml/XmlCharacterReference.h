#pragma once
// A character reference ("&#233;", "&#xE9;") as TinyXML reads it: the digits are taken
// backwards from the next ';' down to the 'x' (or the '#'), so whatever stands before that is
// passed over. The code is the one the digits name, where TinyXML's own sum wraps around: a
// reference beyond U+10FFFF names no character, whatever TinyXML would make of it. Where TinyXML
// reads a reference into one byte (before a text's encoding is known, as in its declaration, or
// byte by byte), it keeps the low byte of its own sum: that byte is read here too, so that the
// check decides a declared encoding as the parser does. The check of a text and the mending of
// its references read references and named entities through these readers, so they agree with
// the parser and with each other.
#include <cstddef>
#include <string>

struct CXmlCharacterReference
{
    // What a code beyond U+10FFFF is held at, however far beyond it lies.
    static constexpr unsigned long kBeyondUnicode = 0x110000;

    // The code the digits name (not TinyXML's sum, which wraps past 32 bits).
    unsigned long code = 0;
    // The byte TinyXML makes of the reference where it reads it into one byte: the low byte of
    // its sum, which differs from the code's once that is beyond U+10FFFF.
    unsigned char byte = 0;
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

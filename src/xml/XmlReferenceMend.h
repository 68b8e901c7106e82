#pragma once
// Mends the texts whose character references TinyXML would not read as the characters they
// name (CXmlInputCheck finds them), before it parses them:
// - Read byte by byte, TinyXML keeps a reference's low byte: "&#x20AC;" (the euro sign) would
//   become the byte 0xAC, which shows as "¬". A text holding a reference beyond 127 is
//   rewritten in UTF-8, which holds every character (a text keeps whichever encoding its bytes
//   are in, StoredText.h); its raw bytes are read as the program shows them (UTF-8 when they
//   are UTF-8, else ISO-8859-1), so they keep their characters. A UTF-8 text that the program
//   wrote into an ISO-8859-1 file as references (XmlFilePrinter.h) so comes back as it was.
// - A reference to what no text can hold (U+0000, which would end the text there, a half of a
//   UTF-16 pair, a code beyond U+10FFFF however many digits it has) is left out of its text;
//   the rest of the text is kept. One line of the event log tells how many were left out and
//   where the first stood (a document read in parts tells of all its parts' in one line,
//   XmlLeftOutReferences.h).
// - The '&' of an unknown entity, which the parser drops, is left out too: kept, it could join
//   the bytes behind a left-out reference into an entity or reference the file never held
//   ("&&#0;#x</a>x41;" would become "&#x</a>x41;", read across the end tag).
// Every other reference, entity and byte stays as it stands, so the parser reads it as before.
// The mend takes time in proportion to its text.
#include "xml/XmlInputCheck.h"

#include <string>
#include <vector>

class CXmlReferenceMend
{
public:
    // The text with each run rewritten; runs stand in the order of the text.
    static std::string Apply(const std::string& text, const std::vector<CXmlReferenceRun>& runs);
};

#include "xml/XmlPlainTextElement.h"

#include "xml/XmlTextReading.h"

#include <array>
#include <cctype>

#include <tinyxml.h>

namespace {

// What each byte is to a plain text, as flags so that a pass over a long text needs no branch:
// ASCII, which TinyXML reads byte by byte in any encoding, is plain except what starts markup or
// an entity, or ends the text; white space is TinyXML's own test (IsTinyXmlWhiteSpace).
constexpr unsigned char kMarkup = 1;
constexpr unsigned char kPlain = 2;
constexpr unsigned char kWhiteSpace = 4;

struct ByteKinds
{
    std::array<unsigned char, 256> of{};

    ByteKinds()
    {
        of.fill(kMarkup);
        for (int c = 1; c < 128; ++c) {
            if (c == '<' || c == '&')
                continue;
            of[static_cast<size_t>(c)] = IsTinyXmlWhiteSpace(static_cast<unsigned char>(c)) ? kWhiteSpace : kPlain;
        }
    }
    unsigned char operator[](char c) const { return of[static_cast<unsigned char>(c)]; }
};

const ByteKinds& Kinds()
{
    static const ByteKinds kinds;
    return kinds;
}

// The length of a plain name at pos (letters, digits and '_', a letter or '_' first), 0 for none.
size_t NameLength(const std::string& text, size_t pos)
{
    const auto nameChar = [&text](size_t at, bool first) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        return c < 128 && (std::isalpha(c) || c == '_' || (!first && std::isdigit(c)));
    };
    if (pos >= text.size() || !nameChar(pos, true))
        return 0;
    size_t end = pos + 1;
    while (end < text.size() && nameChar(end, false))
        ++end;
    return end - pos;
}

// Moves the bytes [begin, end) to the front of the text as TinyXML keeps them, and cuts the text
// after them: condensed, white space at either end goes and every run of it inside becomes one
// space; else the bytes as they stand.
void KeepAsTinyXmlDoes(std::string& text, size_t begin, size_t end)
{
    size_t kept = 0;
    if (!TiXmlBase::IsWhiteSpaceCondensed()) {
        text.erase(end);
        text.erase(0, begin);
        return;
    }
    const ByteKinds& kinds = Kinds();
    // Through a pointer of its own, since a write through the string's would make each step
    // read the string's pointer again.
    char* const bytes = &text[0];
    bool space = false;
    for (size_t at = begin; at < end; ++at) {
        const char c = bytes[at];
        if (kinds[c] == kWhiteSpace) {
            space = kept != 0;
            continue;
        }
        if (space)
            bytes[kept++] = ' ';
        space = false;
        bytes[kept++] = c;
    }
    text.resize(kept);
}

// A text node that takes the bytes it is given, which may be a hundred megabytes, instead of
// copying them.
class CTakenText : public TiXmlText
{
public:
    explicit CTakenText(std::string& text) : TiXmlText("") { value.swap(text); }
};

} // namespace

std::unique_ptr<TiXmlElement> CXmlPlainTextElement::Read(std::string& text)
{
    // A text marked as UTF-8 is read after its mark.
    static const char kUtf8Mark[] = "\xEF\xBB\xBF";
    const size_t start = text.compare(0, 3, kUtf8Mark) == 0 ? 3 : 0;
    if (start >= text.size() || text[start] != '<')
        return nullptr;
    const size_t nameLength = NameLength(text, start + 1);
    if (nameLength == 0 || start + 1 + nameLength >= text.size() || text[start + 1 + nameLength] != '>')
        return nullptr;
    const std::string name = text.substr(start + 1, nameLength);
    const std::string endTag = "</" + name + ">";
    const size_t begin = start + nameLength + 2;
    if (text.size() < begin + endTag.size() || text.compare(text.size() - endTag.size(), endTag.size(), endTag) != 0)
        return nullptr;
    const size_t end = text.size() - endTag.size();
    const ByteKinds& kinds = Kinds();
    unsigned char seen = 0;
    for (size_t at = begin; at < end; ++at)
        seen |= kinds[text[at]];
    if (seen & kMarkup)
        return nullptr;
    auto element = std::make_unique<TiXmlElement>(name);
    // TinyXML makes no text of white space alone.
    if (seen & kPlain) {
        KeepAsTinyXmlDoes(text, begin, end);
        element->LinkEndChild(new CTakenText(text));
    }
    text.clear();
    return element;
}

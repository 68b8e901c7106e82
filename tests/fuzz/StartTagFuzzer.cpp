// A start tag read as a log's elements read from their own text are read: the plain reading,
// where it builds an element, against the check, the mend and TinyXML on the same text, taken
// as UTF-8 or not (the first byte chooses, and the bounds of attributes and nodes): the same
// element, attribute for attribute and byte for byte, and the same line told of the references
// left out.
#include "util/EventLog.h"
#include "xml/XmlDom.h"
#include "xml/XmlPlainStartTag.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <tinyxml.h>

namespace {

// The lines the event log gets while it lives.
class CToldLines : public CEventTarget
{
public:
    CToldLines() { g_EventLog.SetTarget(this); }
    ~CToldLines() { g_EventLog.SetTarget(nullptr); }
    CToldLines(const CToldLines&) = delete;
    CToldLines& operator=(const CToldLines&) = delete;
    void Write(std::string line) override
    {
        // The message, after the time and place the line starts with.
        const size_t from = line.find("CXmlReferenceMend");
        lines += (from == std::string::npos ? line : line.substr(from)) + "\n";
    }
    std::string lines;
};

std::string Describe(const TiXmlElement& element)
{
    std::string text = "<" + element.ValueStr() + ">";
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
        text += " [" + attribute->NameTStr() + "]=[" + attribute->ValueStr() + "]";
    if (element.FirstChild())
        text += " with children";
    return text;
}

[[noreturn]] void Differ(const std::string& tag, const std::string& plain, const std::string& parsed)
{
    std::fprintf(stderr, "tag: %s\nplain: %s\nparsed: %s\n", tag.c_str(), plain.c_str(), parsed.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned choice = data[0];
    const std::string tag(reinterpret_cast<const char*>(data) + 1, size - 1);
    CXmlInputCheck::Limits limits;
    limits.maxAttributes = 1 + static_cast<int>((choice >> 1) % 8);
    limits.maxNodes = 1 + (choice >> 4);
    std::string plain;
    {
        const CToldLines told;
        const std::unique_ptr<TiXmlElement> element = CXmlPlainStartTag::Read(tag, limits);
        if (!element)
            return 0;
        plain = Describe(*element) + "\n" + told.lines;
    }
    const CToldLines told;
    CXmlDom dom;
    const CXmlInputCheck::Verdict verdict = dom.Read(((choice & 1) ? "\xEF\xBB\xBF" : "") + tag, limits);
    if (verdict != CXmlInputCheck::Verdict::Safe || dom.Error() || !dom.RootElement())
        Differ(tag, plain, "refused");
    const std::string parsed = Describe(*dom.RootElement()) + "\n" + told.lines;
    if (parsed != plain)
        Differ(tag, plain, parsed);
    return 0;
}

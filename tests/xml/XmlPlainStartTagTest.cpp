// The plain start tag against the check and the parser it stands in for: whatever element it
// builds, they build from the same text, byte for byte, in either encoding TinyXML may read it in.
#include "xml/XmlPlainStartTag.h"
#include "xml/XmlDom.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <random>
#include <string>
#include <vector>

namespace {

const std::string kUtf8Mark = "\xEF\xBB\xBF";

// The element's name and each attribute's name and value as they stand, in order.
std::string Describe(const TiXmlElement* element)
{
    if (!element)
        return "(none)";
    std::string text = "<" + element->ValueStr() + ">";
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
        text += " [" + attribute->NameTStr() + "]=[" + attribute->ValueStr() + "]";
    if (element->FirstChild())
        text += " with children";
    return text;
}

// What the mend of the text told of the references it left out.
std::string Told(const CapturedLog& events)
{
    std::string told;
    for (const std::string& line : events.Lines()) {
        const size_t from = line.find("CXmlReferenceMend");
        told += " told: " + (from == std::string::npos ? line : line.substr(from));
    }
    return told;
}

CXmlInputCheck::Limits WithAttributes(int maxAttributes)
{
    CXmlInputCheck::Limits limits;
    limits.maxAttributes = maxAttributes;
    return limits;
}

// The element the check and the parser make of the text, as a log's element read from its own
// text is made: taken as UTF-8 or not; with what the mend told.
std::string Parsed(const std::string& text, bool marked, const CXmlInputCheck::Limits& limits)
{
    const CapturedLog events;
    CXmlDom dom;
    if (dom.Read((marked ? kUtf8Mark : std::string()) + text, limits) != CXmlInputCheck::Verdict::Safe ||
        dom.Error())
        return "(refused)";
    return Describe(dom.RootElement()) + Told(events);
}

std::string Plain(const std::string& text, const CXmlInputCheck::Limits& limits = CXmlInputCheck::Limits())
{
    const CapturedLog events;
    const std::unique_ptr<TiXmlElement> element = CXmlPlainStartTag::Read(text, limits);
    return Describe(element.get()) + Told(events);
}

} // namespace

TEST(XmlPlainStartTag, BuildsPlainTagsAndLeavesTheRestToTheParser)
{
    struct Case
    {
        const char* what;
        std::string text;
        // The element built; nullptr where the tag is left to the parser.
        const char* built;
    };
    const Case cases[] = {
        {"a bare element", "<a/>", "<a>"},
        {"a value", "<value time=\"50\" data=\"1a2b\"/>", "<value> [time]=[50] [data]=[1a2b]"},
        {"quotes inside the other quotes", "<p a='x\"y' b=\"x'y\"/>", "<p> [a]=[x\"y] [b]=[x'y]"},
        {"white space of every kind XML knows", "<p\n\ta \r= \n'1'\r\n  b='' />", "<p> [a]=[1] [b]=[]"},
        {"names of every byte TinyXML takes", "<_n.a-b:c9 x_.-:1=\"  two  words > \"/>",
         "<_n.a-b:c9> [x_.-:1]=[  two  words > ]"},
        {"a start tag made empty", "<param pid_address=\"12\" color=\"255\"/>", "<param> [pid_address]=[12] [color]=[255]"},
        {"entities and references", "<a x=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&#xE9;&#8364;\"/>",
         "<a> [x]=[&<>\"'AB\xC3\xA9\xE2\x82\xAC]"},
        {"a reference to a control character", "<a x=\"&#x01;&#13;\"/>", "<a> [x]=[\x01\r]"},
        {"references to no character, left out and told once",
         "<a\n x=\"1&#x0;2\" y=\"&#xD800;&#1114112;&#x000000000000000000000041;\"/>",
         "<a> [x]=[12] [y]=[A] told: CXmlReferenceMend, 3 character references name no character a text can hold; "
         "they are left out of their texts. The first is \"&#x0;\" at line 2."},
        {"an unknown entity", "<a x=\"&nbsp;\"/>", nullptr},
        {"a bare ampersand", "<a x=\"a & b\"/>", nullptr},
        {"a reference of other bytes among its digits", "<a x=\"&#xZx41;\"/>", nullptr},
        {"a reference of an upper-case X", "<a x=\"&#X41;\"/>", nullptr},
        {"a reference without digits", "<a x=\"&#x;\"/>", nullptr},
        {"a byte above 127 in a value", "<a x=\"\xE9\"/>", "<a> [x]=[\xE9]"},
        {"UTF-8 in a value", "<a x=\"\xC3\xA9\" y='\xF0\x9F\x98\x80'/>", "<a> [x]=[\xC3\xA9] [y]=[\xF0\x9F\x98\x80]"},
        {"control characters and white space in a value", "<a x=\"\x01\t\n\r\x7F \"/>", "<a> [x]=[\x01\t\n\r\x7F ]"},
        {"a reference beside a byte above 127", "<a x=\"\xE9\" y=\"&#xE9;\"/>", "<a> [x]=[\xE9] [y]=[\xC3\xA9]"},
        {"a value the mend rewrites, of bytes that are no UTF-8", "<a x=\"\xE9&#xE9;&#x0;&amp;\" y=\"\xE9\"/>",
         "<a> [x]=[\xC3\xA9\xC3\xA9&] [y]=[\xE9] told: CXmlReferenceMend, The character reference \"&#x0;\" at line 1 "
         "names no character a text can hold; it is left out of its text."},
        {"a value the mend rewrites, of UTF-8", "<a x=\"\xC3\xA9&#xE9;\"/>", "<a> [x]=[\xC3\xA9\xC3\xA9]"},
        {"a byte above 127 in a name", "<\xE9/>", nullptr},
        {"a NUL byte", std::string("<a x=\"") + '\0' + "\"/>", nullptr},
        {"a name given twice", "<a x=\"1\" x=\"2\"/>", nullptr},
        {"no space between attributes", "<a x=\"1\"y=\"2\"/>", nullptr},
        {"a value without quotes", "<a x=1/>", nullptr},
        {"a vertical tab between attributes", "<a\vx=\"1\"/>", nullptr},
        {"a name of a colon first", "<:a/>", nullptr},
        {"a name of a digit first", "<a 1x=\"1\"/>", nullptr},
        {"an element that is not empty", "<a x=\"1\">", nullptr},
        {"a text after the tag", "<a/>t", nullptr},
        {"an unfinished value", "<a x=\"1/>", nullptr},
        {"a marked text", kUtf8Mark + "<a/>", nullptr},
        {"a declaration", "<?xml version=\"1.0\"?>", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Plain(c.text), c.built ? std::string(c.built) : std::string("(none)")) << c.what;
        if (c.built) {
            EXPECT_EQ(Parsed(c.text, false, CXmlInputCheck::Limits()), c.built) << c.what;
            EXPECT_EQ(Parsed(c.text, true, CXmlInputCheck::Limits()), c.built) << c.what;
        }
    }
    // Beyond the bounds of attributes and nodes, the check tells why.
    CXmlInputCheck::Limits nodes;
    nodes.maxNodes = 2;
    EXPECT_EQ(Plain("<a x=\"1\" y=\"2\"/>", WithAttributes(1)), "(none)");
    EXPECT_EQ(Plain("<a x=\"1\" y=\"2\"/>", nodes), "(none)");
    EXPECT_EQ(Plain("<a x=\"1\" y=\"&#0;\"/>", nodes), "(none)");
    EXPECT_EQ(Plain("<a x=\"1\"/>", nodes), "<a> [x]=[1]");
    EXPECT_EQ(Plain("<a x=\"1\" y=\"2\"/>", WithAttributes(2)), "<a> [x]=[1] [y]=[2]");
}

// Tags put together from pieces of every kind, most of them plain: whatever the plain reading
// builds, the check and the parser build the same from the same text, marked as UTF-8 or not.
TEST(XmlPlainStartTag, BuildsWhatTheParserBuildsOrNothing)
{
    const std::vector<std::string> names = {"a", "time", "data", "x.y", "n-1", "p:q", "_u", "1", ":c", "\xE9", ""};
    const std::vector<std::string> spaces = {" ", "  ", "\t", "\n", "\r\n", "\r", "", "\v", "\f"};
    const std::vector<std::string> valuePieces = {
        "1", "a b", "ff", " ", ">", "/", "=", "'", "\"", "&amp;", "&lt;", "&#65;", "&#x0;", "&#0;", "&#xE9;",
        "&#x20AC;", "&#xD800;", "&#99999999;", "&#x41", "&", "&x;", "&#X41;", "&#xZx41;", "<", "\xE9", "\x7F",
        "\xC3\xA9", "\x01", "\t", "\n", "\r", std::string(1, '\0'), "\xC3", "\xC0\x80", "\xED\xA0\x80",
        "\xF4\x90\x80\x80", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF"};
    const std::vector<std::string> ends = {"/>", " />", "/>", ">", "/ >", "/>x", ""};
    std::mt19937 random(20261216);
    const auto pick = [&random](const std::vector<std::string>& from, size_t plainOnes) {
        // Mostly the plain ones at the front of each list, so that the others meet them.
        const size_t choices = random() % 4 == 0 ? from.size() : plainOnes;
        return from[random() % choices];
    };
    int built = 0;
    for (int round = 0; round < 30000; ++round) {
        std::string tag = "<" + pick(names, 7);
        const int attributes = static_cast<int>(random() % 5);
        for (int i = 0; i < attributes; ++i) {
            const std::string quote = random() % 8 == 0 ? "" : (random() % 2 ? "\"" : "'");
            std::string value;
            for (int piece = static_cast<int>(random() % 4); piece > 0; --piece)
                value += pick(valuePieces, 19);
            tag += pick(spaces, 6) + pick(names, 7) + pick(spaces, 7) + "=" + pick(spaces, 7) + quote + value + quote;
        }
        tag += pick(spaces, 7) + pick(ends, 3);
        CXmlInputCheck::Limits limits = WithAttributes(1 + static_cast<int>(random() % 4));
        limits.maxNodes = 2 + random() % 4;
        const std::string plain = Plain(tag, limits);
        if (plain == "(none)")
            continue;
        ++built;
        ASSERT_EQ(Parsed(tag, false, limits), plain) << "round " << round << ": " << tag;
        ASSERT_EQ(Parsed(tag, true, limits), plain) << "round " << round << ": " << tag;
    }
    // Most tags are plain, so the pairs are compared.
    EXPECT_GT(built, 3000);
}

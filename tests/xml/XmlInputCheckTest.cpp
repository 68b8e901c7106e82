#include "xml/XmlInputCheck.h"
#include "TestSupport.h"
#include "xml/LayoutLimits.h"
#include "xml/XmlDom.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

void PrintTo(CXmlInputCheck::Verdict verdict, std::ostream* out)
{
    *out << (verdict == CXmlInputCheck::Verdict::Safe ? "safe" : CXmlInputCheck::Describe(verdict));
}

namespace {

using Verdict = CXmlInputCheck::Verdict;

const std::string kBom = "\xEF\xBB\xBF";

// What no text of these tests comes near.
CXmlInputCheck::Limits Unbounded()
{
    CXmlInputCheck::Limits limits;
    limits.maxNesting = 1 << 20;
    limits.maxAttributes = 1 << 20;
    return limits;
}

// The document as the program parses the text, with the same reading and mending as always.
void ReadAsTheProgramDoes(const std::string& text, CXmlDom& document)
{
    ASSERT_EQ(document.Read(text, Unbounded()), Verdict::Safe) << text;
}

CXmlInputCheck::Limits NestingAtMost(int levels)
{
    CXmlInputCheck::Limits limits = Unbounded();
    limits.maxNesting = levels;
    return limits;
}

// Element levels as the program's parser builds them, also for a document it stopped parsing
// at an error.
int ParsedNesting(const std::string& text)
{
    CXmlDom document;
    ReadAsTheProgramDoes(text, document);
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> pending = {{&document, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.emplace_back(child, depth + (child->ToElement() ? 1 : 0));
    }
    return deepest;
}

// Pieces that make TinyXML's reading differ from a plain one; among them declarations whose
// encoding holds references beyond U+10FFFF, which the parser reads into the low byte of its sum
// (a letter, '-', or none).
const std::vector<std::string>& Pieces()
{
    static const std::vector<std::string> pieces = {"<a",
                                                    "<b",
                                                    "<_c",
                                                    ">",
                                                    "/>",
                                                    "/",
                                                    "</a>",
                                                    "</b>",
                                                    "</a",
                                                    "</",
                                                    " ",
                                                    "\n",
                                                    "=",
                                                    "'",
                                                    "\"",
                                                    "x=",
                                                    "y='",
                                                    "z=\"",
                                                    "<!--",
                                                    "-->",
                                                    "--",
                                                    "<![CDATA[",
                                                    "]]>",
                                                    "<?xml",
                                                    "<?XML",
                                                    "<?xml version='1.0' encoding='UTF-8'?>",
                                                    "<?xml encoding=\"ISO-8859-1\"?>",
                                                    "<?xml encoding='&#85;TF-8'?>",
                                                    "<?xml encoding=\"U&#x110054;F-8\"?>",
                                                    "<?xml encoding='U&#1114196;F-8'?>",
                                                    "<?xml encoding=\"&#x110041;\"?>",
                                                    "<?xml encoding='UTF&#x11002D;8'?>",
                                                    "<?xml encoding='UTF&#1114157;8'?>",
                                                    "<?xml encoding='&#x110000;'?>",
                                                    "<?xml encoding='UTF-8&#x110000;'?>",
                                                    "<?xml version='>'?>",
                                                    "encoding=",
                                                    "<?",
                                                    "?>",
                                                    "<!",
                                                    "<!DOCTYPE d [<!ELEMENT a>]>",
                                                    "&",
                                                    "&#",
                                                    "&#x",
                                                    "&amp;",
                                                    "&lt;",
                                                    "&am",
                                                    "p;",
                                                    "&foo;",
                                                    "&&#0;",
                                                    "&#0;",
                                                    "&#x0;",
                                                    "&#xD800;",
                                                    "&#x110000;",
                                                    "&#x100000041;",
                                                    "&#xE9;",
                                                    "&#65;",
                                                    "&#32;",
                                                    "&#x9;",
                                                    "&#xA;",
                                                    "&#11;",
                                                    "&#x100000020;",
                                                    "&#x</a>x41;",
                                                    "x41;",
                                                    "<a>&&#0;#x</a>",
                                                    "&<",
                                                    "&</",
                                                    "&#0;<",
                                                    "&#0;</",
                                                    ";",
                                                    "1",
                                                    "a",
                                                    "x",
                                                    "#",
                                                    "\xE0",
                                                    "\xC3",
                                                    "\xF0",
                                                    kBom,
                                                    "\xEF\xBF\xBE",
                                                    "\xEF\xBF\xBF",
                                                    "text",
                                                    "<\xE9",
                                                    "\xE9<",
                                                    "\xE9<a",
                                                    "\xE2\x82",
                                                    "\x7F",
                                                    std::string(1, '\0')};
    return pieces;
}

} // namespace

TEST(XmlInputCheck, CountsNestingAsTheParserReadsIt)
{
    struct Case
    {
        const char* what;
        std::string text;
        Verdict verdict;
    };
    const std::string many = Repeated("<a>", 100);
    const Case cases[] = {
        {"64 levels", Repeated("<a>", 64) + Repeated("</a>", 64), Verdict::Safe},
        {"65 levels", Repeated("<a>", 65) + Repeated("</a>", 65), Verdict::TooDeep},
        {"a few hundred KB of open tags", Repeated("<a>", 100000), Verdict::TooDeep},
        {"65 levels with attributes and text", Repeated("<a x='1' y = \"2\" z=3>t ", 65), Verdict::TooDeep},
        {"65 levels, the last one self-closing", Repeated("<a>", 64) + "<a/>", Verdict::TooDeep},
        {"self-closing siblings", "<r>" + Repeated("<a/><b x='1' />", 1000) + "</r>", Verdict::Safe},
        {"closed siblings", "<r>" + Repeated("<a>t</a >", 1000) + "</r>", Verdict::Safe},
        {"open tags in a comment", "<r><!--" + many + "--></r>", Verdict::Safe},
        {"open tags after a comment", "<r><!-- <!-- -->" + many, Verdict::TooDeep},
        {"open tags in CDATA", "<r><![CDATA[" + many + "]]></r>", Verdict::Safe},
        {"open tags in quoted attribute values", "<r x='" + many + "' y=\"" + many + "\"></r>", Verdict::Safe},
        {"'/>' in quoted values closes nothing", Repeated("<a x='/>' y=\"/>\">", 65), Verdict::TooDeep},
        {"'>' in quoted values ends no tag", "<r>" + Repeated("<a x='>'/>", 1000) + "</r>", Verdict::Safe},
        {"a processing instruction ends at its first '>'", "<r><?pi <a> ?>" + many, Verdict::TooDeep},
        {"processing instructions between siblings", "<r>" + Repeated("<?pi x?><a/>", 1000) + "</r>", Verdict::Safe},
        {"a document type ends at its first '>'", "<r><!DOCTYPE r [<!ELEMENT r>]>" + many, Verdict::TooDeep},
        {"quoted '>' in the declaration", "<?xml version='>" + many + "'?><r/>", Verdict::Safe},
        {"end tags outside the root are unknown tags", Repeated("</a>", 100) + many, Verdict::TooDeep},
        {"text outside the root stops the parser", "<r/>text" + many, Verdict::Safe},
        {"an end tag inside a character reference", Repeated("<a>&#</a>#1;", 65), Verdict::TooDeep},
        {"an end tag inside a hex character reference", Repeated("<a>&#x</a>x1;", 65), Verdict::TooDeep},
        {"character references between siblings", "<r>" + Repeated("<a>&#65;&#x42;&amp;&bogus;</a>", 1000) + "</r>",
         Verdict::Safe},
        // Text that is no UTF-8 is read byte by byte whatever it declares, so a byte above 127
        // takes nothing along.
        {"an end tag after a byte above 127, marked UTF-8", kBom + Repeated("<a>\xE0</a>", 65), Verdict::Safe},
        {"open tags after a byte above 127, marked UTF-8", kBom + "<r>" + Repeated("\xE9<a>", 65), Verdict::TooDeep},
        {"a quote after a byte above 127, marked UTF-8", kBom + Repeated("<a x='\xE0'>'>", 65), Verdict::TooDeep},
        {"the same bytes without a byte-order mark", Repeated("<a>\xE0</a>", 65), Verdict::Safe},
        {"an end tag after a byte above 127, declared UTF-8",
         "<?xml version='1.0' encoding='UTF-8'?>" + Repeated("<a>\xE0</a>", 65), Verdict::Safe},
        {"open tags after a byte above 127, declared UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><log_layout version=\"1.0\">" + Repeated("\xE9<a>", 65),
         Verdict::TooDeep},
        {"open tags after a byte above 127, UTF-8 named by an encoded declaration",
         "<?xml encoding='&#85;tf-8'?><r>" + Repeated("\xE9<a>", 65), Verdict::TooDeep},
        {"open tags after a byte above 127, declared Latin-1",
         "<?xml version='1.0' encoding='ISO-8859-1'?><r>" + Repeated("\xE9<a>", 65), Verdict::TooDeep},
        {"byte-order marks are white space in UTF-8", kBom + Repeated("<a \xEF\xBB\xBF>", 65), Verdict::TooDeep},
        // A reference in a declaration's value is the low byte of the parser's own sum, so these
        // declare UTF-8, or another encoding, to the parser and to the check alike.
        {"a mark after an encoding whose hex reference wraps to a letter",
         "<?xml version=\"1.0\" encoding=\"U&#x110054;F-8\"?>" + kBom + many, Verdict::TooDeep},
        {"a mark after an encoding whose decimal reference wraps to a letter",
         "<?xml encoding=\"U&#1114196;F-8\"?>\xEF\xBF\xBF" + many, Verdict::TooDeep},
        {"a mark after an encoding whose reference wraps to '-'", "<?xml encoding='UTF&#x11002D;8'?>" + kBom + many,
         Verdict::TooDeep},
        {"a mark in the root's start tag after an encoding whose reference wraps",
         "<?xml encoding=\"U&#x110054;F-8\"?><r x=\"1\"" + kBom + ">" + many, Verdict::TooDeep},
        {"a mark as an element's name after an encoding that wraps to another one",
         "<?xml encoding=\"&#x110041;\"?><" + kBom + ">" + many, Verdict::TooDeep},
        {"a UTF-8 character cut off by the end, marked UTF-8", kBom + "<r>x\xF0", Verdict::Safe},
        {"a Latin-1 character at the end", "<r>x\xF0", Verdict::Safe},
        {"empty text", "", Verdict::Safe},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXmlInputCheck::Check(c.text), c.verdict) << c.what;
}

// Random pieces make texts the parser reads in odd ways; the check must never count fewer
// levels than the parser builds. The parser runs as the program runs it, in CXmlDom, on the text
// with its references mended; the check reads the text as it came, without the second look at
// the mended text CXmlDom takes: a mend must never form markup the text did not hold.
TEST(XmlInputCheck, NeverCountsFewerLevelsThanTheParserBuilds)
{
    const std::vector<std::string>& pieces = Pieces();
    std::mt19937 random(20240611);
    for (const bool condense : {true, false}) {
        TiXmlBase::SetCondenseWhiteSpace(condense);
        for (int round = 0; round < 20000; ++round) {
            std::string text = random() % 4 == 0 ? kBom : std::string();
            const int count = 1 + static_cast<int>(random() % 40);
            for (int i = 0; i < count; ++i)
                text += pieces[random() % pieces.size()];
            const int parsed = ParsedNesting(text);
            if (parsed > 0) {
                ASSERT_EQ(CXmlInputCheck::Check(text, NestingAtMost(parsed - 1)), Verdict::TooDeep)
                    << "round " << round << ": " << text;
            }
        }
    }
    TiXmlBase::SetCondenseWhiteSpace(true);
}

// Well-formed documents with every kind of content are counted exactly.
TEST(XmlInputCheck, CountsWellFormedDocumentsExactly)
{
    const std::vector<std::string> openTags = {"<n>", "<n a='1'>", "<n a='<a>' b=\"/>\">", "<n\n>"};
    const std::vector<std::string> contents = {
        "text", "<!-- <a> -->", "<![CDATA[<a>]]>", "<?pi x?>", "&amp;&#60;", "\xC3\xA9", " ", "<e/>"};
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text = round % 3 == 0 ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" : "";
        int depth = 0;
        int deepest = 0;
        const int steps = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < steps; ++i) {
            const unsigned choice = random() % 4;
            if (choice == 0 || depth == 0) {
                text += openTags[random() % openTags.size()];
                deepest = std::max(deepest, ++depth);
            } else if (choice == 1) {
                text += "</n>";
                --depth;
            } else {
                const std::string& content = contents[random() % contents.size()];
                text += content;
                if (content == "<e/>")
                    deepest = std::max(deepest, depth + 1);
            }
            if (depth == 0)
                break; // one root element
        }
        text += Repeated("</n>", depth);
        ASSERT_EQ(ParsedNesting(text), deepest) << text;
        EXPECT_EQ(CXmlInputCheck::Check(text, deepest), Verdict::Safe) << text;
        EXPECT_EQ(CXmlInputCheck::Check(text, deepest - 1), Verdict::TooDeep) << text;
    }
}

namespace {

// Every node TinyXML builds (elements, attributes, texts, comments, declarations, unknown tags),
// and the most attributes of one element.
struct ParsedNodes
{
    size_t nodes = 0;
    int mostAttributes = 0;
    // The nodes as the program counts a tree it keeps (CountXmlNodes).
    size_t countedByTree = 0;
    // Whether the parser read the text to its end without an error.
    bool whole = false;
};

ParsedNodes CountParsedNodes(const std::string& text)
{
    CXmlDom document;
    ReadAsTheProgramDoes(text, document);
    ParsedNodes counted;
    counted.whole = !document.Error();
    std::vector<const TiXmlNode*> pending = {&document};
    while (!pending.empty()) {
        const TiXmlNode* node = pending.back();
        pending.pop_back();
        if (node != &document)
            ++counted.nodes;
        if (const TiXmlElement* element = node->ToElement()) {
            int attributes = 0;
            for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                ++attributes;
            counted.nodes += static_cast<size_t>(attributes);
            counted.mostAttributes = std::max(counted.mostAttributes, attributes);
        }
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.push_back(child);
    }
    for (const TiXmlNode* child = document.FirstChild(); child; child = child->NextSibling())
        counted.countedByTree += CountXmlNodes(*child);
    return counted;
}

CXmlInputCheck::Limits AttributesAtMost(int attributes)
{
    CXmlInputCheck::Limits limits = Unbounded();
    limits.maxAttributes = attributes;
    return limits;
}

CXmlInputCheck::Limits NodesAtMost(size_t nodes)
{
    CXmlInputCheck::Limits limits = Unbounded();
    limits.maxNodes = nodes;
    return limits;
}

} // namespace

// TinyXML's parse takes time with the square of an element's attributes, and memory with its
// elements and attributes: the check of the text as it came must never count fewer of either
// than the parser builds from it in CXmlDom, references mended.
TEST(XmlInputCheck, NeverCountsFewerAttributesOrNodesThanTheParserBuilds)
{
    const std::vector<std::string>& pieces = Pieces();
    std::mt19937 random(20261215);
    for (int round = 0; round < 20000; ++round) {
        std::string text = random() % 4 == 0 ? kBom : std::string();
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % pieces.size()];
        const ParsedNodes parsed = CountParsedNodes(text);
        ASSERT_EQ(parsed.countedByTree, parsed.nodes) << "round " << round << ": " << text;
        if (parsed.mostAttributes > 0) {
            ASSERT_EQ(CXmlInputCheck::Check(text, AttributesAtMost(parsed.mostAttributes - 1)),
                      Verdict::TooManyAttributes)
                << "round " << round << ": " << text;
        }
        if (parsed.nodes > 0) {
            ASSERT_EQ(CXmlInputCheck::Check(text, NodesAtMost(parsed.nodes - 1)), Verdict::TooManyNodes)
                << "round " << round << ": " << text;
        }
        // Nor more, of a text the parser reads: one at its bound as the parser builds it is not
        // refused for its nodes (a text the parser stops in is refused all the same).
        if (parsed.whole) {
            ASSERT_NE(CXmlInputCheck::Check(text, NodesAtMost(parsed.nodes)), Verdict::TooManyNodes)
                << "round " << round << ": " << text;
        }
    }
}

// The parser builds no text where its value is white space alone, also where references make it
// so: the check counts as many nodes as the parser builds, so a text at its bound is kept.
TEST(XmlInputCheck, ATextOfWhiteSpaceReferencesIsNoNode)
{
    const struct
    {
        const char* text;
        size_t nodes;
    } cases[] = {
        {"<r><e> </e></r>", 2},      {"<r><e>&#32;</e></r>", 2},      {"<r><e>&#x9; &#10;&#xD;&#32;</e></r>", 2},
        {"<r><e>&#32;x</e></r>", 3}, {"<r><e>&#32;&amp;</e></r>", 3}, {"<r><e>&#xA0;</e></r>", 3},
        {"<r><e>&#0;</e></r>", 2},   {"<r><e>&#32;&#0;x</e></r>", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountParsedNodes(c.text).nodes, c.nodes) << c.text;
        EXPECT_EQ(CXmlInputCheck::Check(c.text, NodesAtMost(c.nodes)), Verdict::Safe) << c.text;
        EXPECT_EQ(CXmlInputCheck::Check(c.text, NodesAtMost(c.nodes - 1)), Verdict::TooManyNodes) << c.text;
    }
}

TEST(XmlInputCheck, RefusesAnElementOfMoreAttributesAndATextOfMoreNodesThanItsLimits)
{
    const auto element = [](int attributes) {
        std::string text = "<r";
        for (int index = 0; index < attributes; ++index)
            text += " a" + std::to_string(index) + "='x'";
        return text + "><c/></r>";
    };
    EXPECT_EQ(CXmlInputCheck::Check(element(kMaxXmlAttributes)), Verdict::Safe);
    EXPECT_EQ(CXmlInputCheck::Check(element(kMaxXmlAttributes + 1)), Verdict::TooManyAttributes);
    EXPECT_EQ(CXmlInputCheck::Describe(Verdict::TooManyAttributes),
              "XML element with more than " + std::to_string(kMaxXmlAttributes) + " attributes");

    // Two elements and three attributes.
    const std::string text = "<r a='1' b='2'><c d='3'/></r>";
    EXPECT_EQ(CXmlInputCheck::Check(text, NodesAtMost(5)), Verdict::Safe);
    EXPECT_EQ(CXmlInputCheck::Check(text, NodesAtMost(4)), Verdict::TooManyNodes);
    EXPECT_EQ(CXmlInputCheck::Describe(Verdict::TooManyNodes, NodesAtMost(4)),
              "XML text of more than 4 elements, attributes, texts and other nodes");
    EXPECT_EQ(CXmlInputCheck::Check(text, AttributesAtMost(1)), Verdict::TooManyAttributes);
}

// Each node the parser builds takes memory, whatever its kind: a text of many of them is
// refused as one of many elements is; end tags and blank space between nodes are none.
TEST(XmlInputCheck, CountsEveryKindOfNodeTowardTheLimit)
{
    struct Case
    {
        const char* what;
        std::string piece;
        size_t nodes;
        // Whether the parser reads the piece before the root element as well.
        bool atTheTop;
    };
    const Case cases[] = {
        {"empty unknown tags", "<!>", 1, true},
        {"comments", "<!-- c -->", 1, true},
        {"CDATA", "<![CDATA[c]]>", 1, true},
        {"processing instructions", "<?pi c?>", 1, true},
        {"declarations", "<?xml version='1.0'?>", 1, true},
        {"end tags outside the root, which are unknown tags", "</e>", 1, true},
        {"texts between elements", "t<e/>", 2, false},
    };
    for (const Case& c : cases) {
        const size_t inRoot = 1 + 10 * c.nodes;
        const std::string inside = "<r>\n" + Repeated(c.piece + "\n", 10) + "</r>";
        EXPECT_EQ(CXmlInputCheck::Check(inside, NodesAtMost(inRoot)), Verdict::Safe) << c.what;
        EXPECT_EQ(CXmlInputCheck::Check(inside, NodesAtMost(inRoot - 1)), Verdict::TooManyNodes) << c.what;
        if (c.atTheTop) {
            const std::string before = Repeated(c.piece, 10) + "<r/>";
            EXPECT_EQ(CXmlInputCheck::Check(before, NodesAtMost(11)), Verdict::Safe) << c.what;
            EXPECT_EQ(CXmlInputCheck::Check(before, NodesAtMost(10)), Verdict::TooManyNodes) << c.what;
        }
    }
    // A dashboard file's worth of empty unknown tags is refused before the parser builds them.
    const std::string unknowns = "<r>" + Repeated("<!>", 2796193) + "</r>";
    EXPECT_EQ(CXmlInputCheck::Check(unknowns, LayoutXmlLimits()), Verdict::TooManyNodes);
}

// A text that is no UTF-8 is held to its bounds whatever it declares: the check reads it byte
// by byte as the parser does, so a byte above 127 cannot hide the markup behind it.
TEST(XmlInputCheck, ATextThatIsNoUtf8IsHeldToItsBoundsWhateverItDeclares)
{
    const std::vector<std::pair<const char*, std::string>> heads = {
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {"marked UTF-8", kBom},
        {"declaring no encoding", "<?xml version=\"1.0\"?>"},
        {"without a declaration", ""},
        {"declared ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"},
    };
    std::string attributes;
    for (int index = 0; index <= kMaxLayoutAttributes; ++index)
        attributes += " a" + std::to_string(index) + "='x'";
    struct Shape
    {
        const char* what;
        std::string body;
        Verdict verdict;
    };
    const Shape shapes[] = {
        {"deep elements", Repeated("\xE9<a>", 5000), Verdict::TooDeep},
        {"an element of many attributes", "\xE9<tab" + attributes + "/>", Verdict::TooManyAttributes},
        {"many elements", Repeated("\xE9<a/>", static_cast<int>(kMaxLayoutNodes)), Verdict::TooManyNodes},
    };
    for (const auto& [head, declaration] : heads) {
        for (const Shape& shape : shapes) {
            const std::string text = declaration + "<log_layout version=\"1.0\">" + shape.body + "</log_layout>";
            EXPECT_EQ(CXmlInputCheck::Check(text, LayoutXmlLimits()), shape.verdict) << head << ", " << shape.what;
            CXmlDom dom;
            EXPECT_EQ(dom.Read(text, LayoutXmlLimits()), shape.verdict) << head << ", " << shape.what;
            EXPECT_FALSE(dom.HasRootElement()) << head << ", " << shape.what;
        }
    }
}

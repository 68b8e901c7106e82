#include "xml/XmlPlainTextElement.h"
#include "xml/XmlDom.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <random>
#include <string>
#include <vector>

namespace {

const std::string kUtf8Mark = "\xEF\xBB\xBF";

// The element as the parser builds it from the text, printed; empty where it builds none.
std::string Parsed(const std::string& text)
{
    const CXmlDom dom(text);
    return dom.Error() || !dom.RootElement() ? std::string() : NodeToString(dom.RootElement());
}

// Pieces of element texts: plain bytes, white space of every kind, and what the parser reads
// otherwise than as its bytes.
const std::vector<std::string>& Pieces()
{
    static const std::vector<std::string> pieces = {"word",     "a",          "1",
                                                    " ",        "  ",         "\t",
                                                    "\n",       "\r\n",       "\v",
                                                    "\f",       ">",          "\"",
                                                    "'",        "=",          "/",
                                                    "?",        "!",          "-",
                                                    "]]>",      "&",          "&amp;",
                                                    "&#65;",    "&#0;",       "<",
                                                    "<b/>",     "<!-- c -->", "<![CDATA[x]]>",
                                                    "\xC3\xA9", "\xE9",       "\xEF\xBB\xBF",
                                                    "\x01",     "\x7F",       std::string(1, '\0')};
    return pieces;
}

// Start and end tags of the texts, among them some the parser reads alike and the plain reading
// leaves to it.
const std::vector<std::pair<std::string, std::string>>& Tags()
{
    static const std::vector<std::pair<std::string, std::string>> tags = {
        {"<notes>", "</notes>"},       {"<n_1>", "</n_1>"},     {"<notes >", "</notes>"}, {"<notes>", "</notes >"},
        {"<notes a='1'>", "</notes>"}, {"<notes>", "</other>"}, {"<notes>", "</notes"},   {"<-n>", "</-n>"}};
    return tags;
}

} // namespace

// Whatever the plain reading builds, the parser builds from the same text, byte for byte, with
// white space condensed or kept; the rest it leaves to the parser.
TEST(XmlPlainTextElement, BuildsWhatTheParserBuildsOrNothing)
{
    const std::vector<std::string>& pieces = Pieces();
    std::mt19937 random(20261215);
    for (const bool condense : {true, false}) {
        TiXmlBase::SetCondenseWhiteSpace(condense);
        for (int round = 0; round < 20000; ++round) {
            const auto& [open, close] = Tags()[random() % Tags().size()];
            std::string content;
            const int count = static_cast<int>(random() % 12);
            // Most texts are plain, so that the pieces that are not meet them.
            const size_t choices = random() % 3 == 0 ? pieces.size() : 19;
            for (int i = 0; i < count; ++i)
                content += pieces[random() % choices];
            const std::string text = (random() % 4 == 0 ? kUtf8Mark : std::string()) + open + content + close;
            std::string taken = text;
            const std::unique_ptr<TiXmlElement> plain = CXmlPlainTextElement::Read(taken);
            if (plain) {
                ASSERT_EQ(NodeToString(plain.get()), Parsed(text)) << "round " << round << ": " << text;
            } else {
                ASSERT_EQ(taken, text) << "round " << round;
            }
        }
    }
    TiXmlBase::SetCondenseWhiteSpace(true);
}

TEST(XmlPlainTextElement, ReadsPlainTextsAndLeavesTheRestToTheParser)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool plain;
        const char* kept;
    };
    const Case cases[] = {
        {"words over lines", "<notes>\n  Tuned  at\tthe track,\r\n  3rd gear \n</notes>", true,
         "Tuned at the track, 3rd gear"},
        {"marked UTF-8", kUtf8Mark + "<notes>a  b</notes>", true, "a b"},
        {"white space alone", "<notes> \n\t </notes>", true, nullptr},
        {"nothing", "<notes></notes>", true, nullptr},
        {"an entity", "<notes>a &amp; b</notes>", false, nullptr},
        {"a byte above 127",
         "<notes>Stra\xC3\x9F"
         "e</notes>",
         false, nullptr},
        {"an element inside", "<notes>a<b/>c</notes>", false, nullptr},
        {"an attribute", "<notes a='1'>a</notes>", false, nullptr},
        {"another end tag", "<notes>a</note>", false, nullptr},
        {"a NUL byte", std::string("<notes>a") + '\0' + "b</notes>", false, nullptr},
    };
    for (const Case& c : cases) {
        std::string taken = c.text;
        const std::unique_ptr<TiXmlElement> plain = CXmlPlainTextElement::Read(taken);
        ASSERT_EQ(plain != nullptr, c.plain) << c.what;
        if (!plain)
            continue;
        EXPECT_EQ(plain->ValueStr(), "notes") << c.what;
        EXPECT_EQ(plain->GetText() ? std::string(plain->GetText()) : std::string("(none)"),
                  c.kept ? std::string(c.kept) : std::string("(none)"))
            << c.what;
        EXPECT_EQ(NodeToString(plain.get()), Parsed(c.text)) << c.what;
    }
}

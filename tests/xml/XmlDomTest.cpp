#include "xml/XmlDom.h"
#include "TestSupport.h"
#include "util/AppFolders.h"
#include "util/FileEventTarget.h"
#include "xml/LayoutLimits.h"
#include "xml/XmlAttributes.h"
#include "xml/XmlLeftOutReferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>

TEST(XmlDom, SetXmlLogsAndRefusesTextThatDoesNotParse)
{
    struct Case
    {
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {"", "CXmlDom::SetXml, Error document empty."},
        {"<a><b></a>", "CXmlDom::SetXml, Error reading end tag."},
        {"<a x='1></a>", "CXmlDom::SetXml, "},
        {Repeated("<a>", 100000), "CXmlDom::SetXml, XML nested deeper than 64 levels"},
        {Repeated("<a>", 65) + Repeated("</a>", 65), "CXmlDom::SetXml, XML nested deeper than 64 levels"},
        // A mark does not make bytes that are no UTF-8 read as UTF-8.
        {"\xEF\xBB\xBF<a>x\xF0", "CXmlDom::SetXml, Error reading Element value."},
    };
    for (const Case& c : cases) {
        CapturedLog log;
        CXmlDom dom;
        EXPECT_FALSE(dom.SetXml(c.text)) << c.logged;
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.logged;
        EXPECT_NE(lines[0].find(" Error: ./xml/XmlDom.cpp, line "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
}

// Text nested deeper than the parser may recurse never reaches it, by either way in.
TEST(XmlDom, TextNestedTooDeeplyIsRefusedWhole)
{
    const std::string limit = Repeated("<a>", kMaxXmlNesting) + Repeated("</a>", kMaxXmlNesting);
    const std::string beyond = "<a>" + limit + "</a>";
    CXmlDom dom("<old/>");
    EXPECT_TRUE(dom.SetXml(limit));
    EXPECT_TRUE(CXmlDom(limit).HasRootElement());
    EXPECT_FALSE(CXmlDom(limit).Error());

    CapturedLog log;
    EXPECT_FALSE(dom.SetXml(beyond));
    EXPECT_TRUE(dom.Error());
    EXPECT_FALSE(dom.HasRootElement()) << "nothing of the refused text is kept";
    EXPECT_EQ(dom.GetXml(), "");
    const CXmlDom constructed(beyond);
    EXPECT_TRUE(constructed.Error());
    EXPECT_FALSE(constructed.HasRootElement());
    EXPECT_EQ(log.Lines().size(), 1u) << "the text constructor does not report";
    EXPECT_TRUE(dom.SetXml("<new/>")) << "the next text parses as usual";
    EXPECT_FALSE(dom.Error());
}

// Whatever a text declares, its attributes and texts come through as their bytes: a text that is
// not UTF-8 is read byte by byte, so a byte of ISO-8859-1 cannot take a closing quote along.
TEST(XmlDom, TextsComeThroughAsTheirBytesWhateverTheDeclaration)
{
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string mark = "\xEF\xBB\xBF";
    struct Case
    {
        const char* what;
        std::string text;
        std::string caption;
    };
    const Case cases[] = {
        {"UTF-8", utf8 + "<tab caption='Caf\xC3\xA9' next='1'>t</tab>", "Caf\xC3\xA9"},
        {"UTF-8, marked", mark + "<tab caption='Caf\xC3\xA9' next='1'>t</tab>", "Caf\xC3\xA9"},
        {"a character reference", utf8 + "<tab caption='Caf&#233;' next='1'>t</tab>", "Caf\xC3\xA9"},
        {"ISO-8859-1 declared UTF-8", utf8 + "<tab caption='Caf\xE9' next='1'>t</tab>", "Caf\xE9"},
        {"ISO-8859-1, marked", mark + "<tab caption=\"Caf\xE9\" next='1'>t</tab>", "Caf\xE9"},
        {"ISO-8859-1 undeclared", "<tab caption='Caf\xE9' next='1'>t</tab>", "Caf\xE9"},
        {"both", utf8 + "<tab caption='\xC3\xA9t\xE9' next='1'>t</tab>", "\xC3\xA9t\xE9"},
    };
    for (const Case& c : cases) {
        CXmlDom dom;
        ASSERT_TRUE(dom.SetXml(c.text)) << c.what;
        EXPECT_EQ(dom.XPathString("//tab/@caption"), c.caption) << c.what;
        EXPECT_EQ(dom.XPathString("//tab/@next"), "1") << c.what;
        EXPECT_EQ(dom.XPathString("//tab"), "t") << c.what;
    }
}

// A character reference is read as the character it names whichever way the text is read. Read
// byte by byte, TinyXML alone keeps a reference's low byte, so a text holding one beyond ASCII
// becomes UTF-8; one that names no character is left out, and the rest stays.
TEST(XmlDom, CharacterReferencesAreReadAsTheCharactersTheyName)
{
    struct Reading
    {
        const char* what;
        std::string head;
        bool utf8;
    };
    const Reading readings[] = {
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", true},
        {"declared UTF-8, a byte above 127 elsewhere", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!--\xE9-->", false},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", false},
        {"undeclared", "", false},
    };
    struct Case
    {
        const char* what;
        std::string text;
        std::string readAsUtf8;
        std::string readByteByByte;
        bool leftOut;
    };
    const std::string euro = "\xE2\x82\xAC";
    const Case cases[] = {
        {"below 128", "a&#65;&#x42;c", "aABc", "aABc", false},
        {"128 to 255", "caf&#xE9;", "caf\xC3\xA9", "caf\xC3\xA9", false},
        {"above 255", "euro&#x20AC;5", "euro" + euro + "5", "euro" + euro + "5", false},
        {"above 255, decimal", "&#8364;5", euro + "5", euro + "5", false},
        {"above 0xFFFF", "&#x1F600;!", "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!", false},
        {"a control character", "tab&#9;x&#x1;", "tab\tx\x01", "tab\tx\x01", false},
        {"U+0000", "nul&#0;x", "nulx", "nulx", true},
        {"half of a UTF-16 pair", "s&#xD800;x", "sx", "sx", true},
        {"beyond U+10FFFF", "b&#x110000;x", "bx", "bx", true},
        {"just beyond U+10FFFF, decimal", "b&#1114112;x", "bx", "bx", true},
        {"beyond U+10FFFF, wrapping to a letter in 32 bits", "b&#x100000041;x", "bx", "bx", true},
        {"beyond U+10FFFF, wrapping to a letter beyond 127", "b&#x1000000E9;x", "bx", "bx", true},
        {"beyond U+10FFFF, decimal, wrapping to a letter", "b&#100000000000000000000000000000065;x", "bx", "bx", true},
        {"leading zeros beyond 32 bits", "b&#x000000000041;&#00000000000000000066;", "bAB", "bAB", false},
        {"an unknown entity's '&' before a reference to no character", "x&&#0;amp;y", "xamp;y", "xamp;y", true},
        {"a reference to no character inside an entity's name", "x&am&#0;p;y", "xamp;y", "xamp;y", true},
        {"bytes ISO-8859-1 would show as UTF-8", "&#xC3;&#xA9;", "\xC3\x83\xC2\xA9", "\xC3\x83\xC2\xA9", false},
        {"UTF-8 bytes beside a reference", "\xC3\xA9&#x20AC;", "\xC3\xA9" + euro, "\xC3\xA9" + euro, false},
        {"UTF-8 bytes beside one ISO-8859-1 holds", "\xC3\xA9&#xE9;", "\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9", false},
    };
    for (const Reading& reading : readings) {
        for (const Case& c : cases) {
            const std::string what = std::string(reading.what) + ", " + c.what;
            CapturedLog log;
            CXmlDom dom;
            ASSERT_TRUE(dom.SetXml(reading.head + "<tab caption='" + c.text + "' next='&lt;'>" + c.text + "</tab>"))
                << what;
            const std::string& expected = reading.utf8 ? c.readAsUtf8 : c.readByteByByte;
            EXPECT_EQ(dom.XPathString("//tab/@caption"), expected) << what;
            EXPECT_EQ(dom.XPathString("//tab"), expected) << what;
            EXPECT_EQ(dom.XPathString("//tab/@next"), "<") << what;
            EXPECT_EQ(log.CountContaining("left out of"), c.leftOut ? 1u : 0u) << what;
        }
    }
    // Beside a byte above 127 that is no UTF-8, the text becomes UTF-8 as a whole.
    const CXmlDom latin1("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><tab caption='&amp;\xE9&#x20AC;'/>");
    EXPECT_EQ(latin1.XPathString("//tab/@caption"), "&\xC3\xA9" + euro);
    const CXmlDom held("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><tab caption='&amp;\xE9&#xFC;'/>");
    EXPECT_EQ(held.XPathString("//tab/@caption"), "&\xC3\xA9\xC3\xBC") << "even where ISO-8859-1 holds both";
}

// Leaving a reference out must not join what stood around it into markup the text did not
// hold: the '&' of an unknown entity before "&#0;" would make "&#x</a>x41;" of the bytes behind
// it, a reference TinyXML reads across the end tag, so every element would nest one level
// deeper than the check counted (a dashboard of such elements crashed the parser).
TEST(XmlDom, LeavingAReferenceOutJoinsNothingIntoMarkup)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    for (const std::string& declaration : {head, std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")}) {
        const int elements = 2000;
        const std::string text =
            declaration + "<log_layout version=\"1.0\">" + Repeated("<a>&&#0;#x</a>x41;", elements) + "</log_layout>";
        CapturedLog log;
        CXmlDom dom;
        ASSERT_EQ(dom.Read(text, LayoutXmlLimits()), CXmlInputCheck::Verdict::Safe) << declaration;
        ASSERT_FALSE(dom.Error()) << dom.ErrorDesc();
        int siblings = 0;
        for (const TiXmlElement* a = dom.RootElement()->FirstChildElement(); a; a = a->NextSiblingElement()) {
            EXPECT_EQ(a->FirstChildElement(), nullptr) << declaration;
            EXPECT_STREQ(a->GetText(), "#x") << declaration;
            ++siblings;
        }
        EXPECT_EQ(siblings, elements) << declaration;
    }
}

// A text of many references to no character is mended in time in proportion to it, and they
// are told in one line: how many, the first and where it stood, cut to a short length.
TEST(XmlDom, ManyReferencesToNoCharacterAreToldInOneLine)
{
    const std::string longReference = "&#x" + std::string(100000, 'F') + ";";
    struct Case
    {
        const char* what;
        std::string text;
        std::string told;
    };
    const Case cases[] = {
        {"one", "<r>\n\n<a>&#0;</a></r>", "The character reference \"&#0;\" at line 3 names no character"},
        {"many on many lines", "<r>\n<a b='\n&#xD800;'>" + Repeated("&#0;\n", 200000) + "</a></r>",
         "200001 character references name no character a text can hold; they are left out of their texts. The "
         "first is \"&#xD800;\" at line 3."},
        {"one of 100,000 digits", "<r>" + longReference + "</r>",
         "The character reference \"&#xFFFFFFFFFFFFFFFFFFFFF...\" at line 1 names no character"},
    };
    for (const Case& c : cases) {
        CapturedLog log;
        CXmlDom dom;
        ASSERT_TRUE(dom.SetXml(c.text)) << c.what;
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find(c.told), std::string::npos) << c.what << ": " << lines[0];
        EXPECT_LT(lines[0].size(), 300u) << c.what;
    }
}

// A document read in parts, each parsed on its own, tells of the references left out of all of
// them in one line, with the first one's line in the whole document; until it is told, and
// after, each parse tells its own.
TEST(XmlDom, ReferencesLeftOutOfTheDocumentsPartsAreToldInOneLine)
{
    CapturedLog log;
    {
        CXmlLeftOutReferences leftOut;
        leftOut.SetFirstLine(1);
        CXmlDom first("<a>no reference</a>");
        leftOut.SetFirstLine(7);
        CXmlDom second("<a\nb='&#x0000000000E9;'>\n&#xFFFFFFFFFFFFFFFF;</a>");
        leftOut.SetFirstLine(20);
        CXmlDom third("<a>&#0;&#0;</a>");
        EXPECT_TRUE(log.Lines().empty());
        leftOut.Report();
        leftOut.Report();
    }
    CXmlDom alone("<a>\n&#0;</a>");
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("3 character references name no character a text can hold; they are left out of their "
                            "texts. The first is \"&#xFFFFFFFFFFFFFFFF;\" at line 9."),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("The character reference \"&#0;\" at line 2 names no character"), std::string::npos)
        << lines[1];
}

namespace {

// The event log writes to runtime.txt in a fresh temporary documents folder.
class XmlDomEventFileTest : public testing::Test
{
protected:
    XmlDomEventFileTest() : m_env("XDG_DOCUMENTS_DIR", m_temp.Path() + "/Documents"), m_saved(g_AppFolders)
    {
        g_AppFolders = CAppFolders("Quorvex", "Velmora", false);
    }
    ~XmlDomEventFileTest() override
    {
        g_EventLog.SetTarget(nullptr);
        g_AppFolders = m_saved;
    }

    // What runtime.txt holds after the text was set.
    std::string LoggedSetting(const std::string& text) const
    {
        {
            CFileEventTarget target("runtime.txt");
            g_EventLog.SetTarget(&target);
            CXmlDom dom;
            dom.SetXml(text);
            g_EventLog.SetTarget(nullptr);
        }
        return ReadFileBytes(m_temp.Path() + "/Documents/Velmora/runtime.txt");
    }

    ScopedTempDir m_temp;
    ScopedEnv m_env;
    CAppFolders m_saved;
};

} // namespace

// The reference left out is shown in runtime.txt as its bytes stand, each escaped once where the
// file escapes it: a control byte and a backslash once, a quote and a byte from 0x80 up not at
// all.
TEST_F(XmlDomEventFileTest, AReferenceLeftOutIsShownWithEachByteEscapedOnce)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string told;
    };
    const Case cases[] = {
        {"a dashboard's attributes",
         "<dashboard><view name=\"&#x\" param_view_class=\"CGaugeView\" id=\"x0;\"/></dashboard>",
         "The character reference \"&#x\" param_view_class=\"C...\" at line 1 names no character"},
        {"a control byte and a backslash", "<r><a b='&#x\"\x01\\x0;'/></r>",
         "The character reference \"&#x\"\\x01\\\\x0;\" at line 1 names no character"},
        {"a line break", "<r>&#x\nx0;</r>", "The character reference \"&#x\\nx0;\" at line 1 names no character"},
        {"a Latin-1 byte", "<r>&#x\xE9x0;</r>", "The character reference \"&#x\xE9x0;\" at line 1 names no character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string content = LoggedSetting(c.text);
        EXPECT_NE(content.find(c.told), std::string::npos) << content;
        EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 1) << content;
    }
}

TEST(XmlDom, SetXmlReplacesTheWholeContent)
{
    CXmlDom dom("<old/>");
    ASSERT_TRUE(dom.SetXml("<new a='1'/>"));
    EXPECT_EQ(dom.GetXml(), "<new a=\"1\" />");
    EXPECT_TRUE(dom.HasRootElement());
    EXPECT_FALSE(CXmlDom().HasRootElement());
    EXPECT_FALSE(CXmlDom("not xml").HasRootElement()) << "the text constructor does not report";
}

TEST(XmlDom, PrintsCompactlyAndTheRootAloneWithoutDeclaration)
{
    const CXmlDom dom("<?xml version=\"1.0\"?>\n<a x=\"1\">\n  <b>t &amp; u</b>\n  <c q='say \"hi\"'/>\n</a>\n");
    EXPECT_EQ(dom.GetXml(), "<?xml version=\"1.0\" ?><a x=\"1\"><b>t &amp; u</b><c q='say &quot;hi&quot;' /></a>");
    std::string root = "stale";
    dom.GetRootXml(root);
    EXPECT_EQ(root, "<a x=\"1\"><b>t &amp; u</b><c q='say &quot;hi&quot;' /></a>");
    EXPECT_EQ(NodeToString(dom.XPathNode("//b")), "<b>t &amp; u</b>");

    CXmlDom reparsed;
    ASSERT_TRUE(reparsed.SetXml(root));
    EXPECT_EQ(reparsed.XPathString("//c/@q"), "say \"hi\"");
    EXPECT_EQ(reparsed.XPathString("//b"), "t & u");

    CXmlDom empty;
    empty.GetRootXml(root);
    EXPECT_EQ(root, "");
}

TEST(XmlDom, CopiesAreDeep)
{
    CXmlDom original("<a><b v='1'/></a>");
    CXmlDom copy(original);
    original.XPathNode("//b")->ToElement()->SetAttribute("v", "2");
    EXPECT_EQ(copy.XPathString("//b/@v"), "1");
    const CXmlDom fromTiny(static_cast<const TiXmlDocument&>(original));
    EXPECT_EQ(fromTiny.XPathString("//b/@v"), "2");
}

TEST(XmlDom, WideReadersParseTheWholeStringValue)
{
    const CXmlDom dom("<a dec='12' bad='12a' hex='0x1F' big='FFFFFFFFFFFFFFFF' auto='0x10' neg='-9'/>");
    EXPECT_EQ(dom.XPathDecimal64("//@dec"), 12);
    EXPECT_EQ(dom.XPathDecimal64("//@bad"), -1);
    EXPECT_EQ(dom.XPathDecimal64("//@absent"), 0);
    EXPECT_EQ(dom.XPathHex64("//@hex"), 31u);
    EXPECT_EQ(dom.XPathHex64("//@big"), UINT64_MAX);
    EXPECT_EQ(dom.XPathHex64("//@absent"), 0u);
    EXPECT_EQ(dom.XPathAutoBase64("//@auto"), 16);
    EXPECT_EQ(dom.XPathAutoBase64("//@neg"), -9);
    EXPECT_EQ(dom.XPathAutoBase64("//@bad"), -1);
}

TEST(XmlAttributes, ReadersHaveFixedFailureValues)
{
    const CXmlDom dom("<a one='1' zero_one='01' two='2' word='true' num='12abc' letters='abc' neg='-3' "
                      "f='2.5' fe='1e-7' text='hello'/>");
    const TiXmlElement* a = dom.RootElement();
    ASSERT_NE(a, nullptr);

    struct BoolCase
    {
        const char* name;
        bool value;
    };
    for (const BoolCase& c : {BoolCase{"one", true}, BoolCase{"zero_one", true}, BoolCase{"two", false},
                              BoolCase{"word", false}, BoolCase{"absent", false}})
        EXPECT_EQ(GetAttributeBool(a, c.name), c.value) << c.name;

    struct IntCase
    {
        const char* name;
        int value;
    };
    for (const IntCase& c : {IntCase{"num", 12}, IntCase{"letters", 0}, IntCase{"neg", -3}, IntCase{"absent", 0}})
        EXPECT_EQ(GetAttributeInt(a, c.name), c.value) << c.name;

    EXPECT_FLOAT_EQ(GetAttributeFloat(a, "f"), 2.5f);
    EXPECT_FLOAT_EQ(GetAttributeFloat(a, "fe"), 1e-7f);
    EXPECT_FLOAT_EQ(GetAttributeFloat(a, "letters"), 0.0f);
    EXPECT_FLOAT_EQ(GetAttributeFloat(a, "absent"), 0.0f);
    EXPECT_EQ(GetAttributeString(a, "text"), "hello");
    EXPECT_EQ(GetAttributeString(a, "absent"), "");
    EXPECT_EQ(GetAttributeString(nullptr, "text"), "");
    EXPECT_EQ(GetAttributeInt(nullptr, "num"), 0);
}

TEST(XmlAttributes, NumbersReadTheSameUnderADecimalCommaLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the install script generates de_DE.UTF-8";
    const CXmlDom dom("<a f='2.5'><v>0.125</v></a>");
    EXPECT_FLOAT_EQ(GetAttributeFloat(dom.RootElement(), "f"), 2.5f);
    EXPECT_DOUBLE_EQ(dom.XPathDouble("//v"), 0.125);
    std::setlocale(LC_ALL, saved.c_str());
}

// The root element is taken out of its document as it is: the rest of the document stays whole
// and each is deleted on its own.
TEST(XmlDom, TheRootElementIsTakenOutOfItsDocument)
{
    const struct
    {
        const char* text;
        const char* rest;
    } cases[] = {
        {"<root a='1'><b>t</b></root>", ""},
        {"<?xml version='1.0'?><!--before--><root a='1'><b>t</b></root><!--after-->",
         "<?xml version=\"1.0\" ?><!--before--><!--after-->"},
        {"<root a='1'><b>t</b></root><!--after-->", "<!--after-->"},
    };
    for (const auto& c : cases) {
        CXmlDom document(c.text);
        std::unique_ptr<TiXmlElement> root = document.TakeRootElement();
        ASSERT_NE(root, nullptr) << c.text;
        EXPECT_EQ(NodeToString(root.get()), "<root a=\"1\"><b>t</b></root>") << c.text;
        EXPECT_EQ(root->Parent(), nullptr) << c.text;
        EXPECT_EQ(root->NextSibling(), nullptr) << c.text;
        EXPECT_EQ(root->PreviousSibling(), nullptr) << c.text;
        EXPECT_EQ(document.RootElement(), nullptr) << c.text;
        std::string rest;
        for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling())
            rest += NodeToString(node);
        EXPECT_EQ(rest, c.rest) << c.text;
        EXPECT_EQ(CountXmlNodes(*root), 4u) << "the root, its attribute, b and its text";
    }
    CXmlDom none("<!--no root-->");
    EXPECT_EQ(none.TakeRootElement(), nullptr);
}

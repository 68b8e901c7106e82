/*
 * Checks CXmlDom's XPath answers against xmllint on one fixture, which the test constructor writes
 * to a temporary file and also parses into the DOM. For each expression, the string and boolean
 * answers must equal xmllint's string() and boolean() of it. The node chosen is named by its "n"
 * marker and compared with the marker xmllint gives for the first match in document order. Other
 * tests pin how numbers are read, how expressions outside the supported form are refused without a
 * log line, that returned nodes belong to the document, and that a document without a root selects
 * nothing.
 */
#include "TestSupport.h"
#include "xml/XmlAttributes.h"
#include "xml/XmlDom.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp so that xmllint runs with this process's environment.
extern char** environ;

namespace {

// Every element carries a marker "n" so that a selected node can be named in both evaluators.
// No white space between elements: TinyXML drops white-space-only text, libxml2 keeps it.
const char* const kFixture =
    "<?xml version=\"1.0\"?>"
    "<log_document n=\"e1\" version=\"1.0\">"
    "<ravl_version n=\"e2\" part=\"R4100\" rpc_xml_protocol=\"3\"/>"
    "<get_vehicle_id n=\"e3\" vin=\"1G1YY22G965104388\" transport_bus=\"5\">"
    "<ctlr n=\"e4\" name=\"E40\"/>"
    "<ctlr n=\"e5\" name=\"E38\"/>"
    "<calibration n=\"e6\" id=\"12612384\">12345</calibration>"
    "</get_vehicle_id>"
    "<a n=\"e7\"><x n=\"e8\"><a n=\"e9\"><b n=\"e10\">inner</b></a></x><b n=\"e11\">outer</b></a>"
    "<query_interface n=\"e12\" name=\"log_download\" version=\"2\"/>"
    "<query_interface n=\"e13\" name=\"live_data\" version=\"0\"/>"
    "<vehicle n=\"e14\"><parameters n=\"e15\" module=\"PCM\">text<b n=\"e16\">bold</b>tail</parameters></vehicle>"
    "<num n=\"e17\" v=\" 12.5e1 \">42.5</num>"
    "</log_document>\n";

// xmllint's answer for an XPath expression, without its closing line break.
std::string Xmllint(const std::string& file, const std::string& expression)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "<pipe failed>";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end; the read end is closed in the
    // child so only the parent reads.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> args = {"xmllint", "--xpath", expression, file};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "xmllint", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end before reading, or read never sees end-of-file while
    // a writer stays open.
    close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    ssize_t got;
    // Reads until end-of-file (0) or an error (-1), so output may be partial if a read fails.
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    // Tested only after both pipe ends are closed, so neither descriptor is left open on this
    // path.
    if (spawned != 0)
        return "<xmllint missing>";
    int status = 0;
    // Reaps the child; its exit status is not inspected, only its output counts.
    waitpid(child, &status, 0);
    // xmllint ends its answer with one line break: "E40\n" becomes "E40".
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

class XPathQueryTest : public testing::Test
{
protected:
    XPathQueryTest() : m_file(m_temp.Path() + "/fixture.xml")
    {
        // The file and the DOM get the same bytes, so both evaluators see one document.
        std::ofstream(m_file) << kFixture;
        EXPECT_TRUE(m_dom.SetXml(kFixture));
    }

    // Declared before m_file, whose initializer calls m_temp.Path(); members initialize in
    // declaration order.
    ScopedTempDir m_temp;
    std::string m_file;
    CXmlDom m_dom;
};

} // namespace

TEST_F(XPathQueryTest, AnswersAsXmllintDoes)
{
    struct Case
    {
        const char* expression;
        bool selectsElements;
    };
    const Case cases[] = {
        {"//log_document", true},
        {"//ctlr", true},
        {"//get_vehicle_id/ctlr", true},
        {"//log_document/get_vehicle_id/ctlr", true},
        {"//a/b", true}, // the inner b comes first in document order
        {"//x/a/b", true},
        {"//vehicle/parameters", true},
        {"//calibration", true},
        {"//query_interface[@name='live_data']", true},
        {"//query_interface[@name=\"log_download\"]", true},
        {"//query_interface[@name='missing']", true},
        {"//vehicle[@n='e14']/parameters", true},
        {"//nothing", true},
        {"//ravl_version/@rpc_xml_protocol", false},
        {"//query_interface[@name='live_data']/@version", false},
        {"//query_interface[@name='log_download']/@version", false},
        {"//a/@n", false},
        {"//@vin", false},
        {"//@name", false},
        {"//@transport_bus", false},
        {"//calibration/@id", false},
        {"//ctlr/@missing", false},
        {"//@missing", false},
        {"//log_document/get_vehicle_id/ctlr/@name", false},
    };
    for (const Case& c : cases) {
        const std::string expr = c.expression;
        // string() of a node-set is the value of its first node in document order, e.g.
        // "//ctlr/@name" gives "E40".
        EXPECT_EQ(m_dom.XPathString(expr), Xmllint(m_file, "string(" + expr + ")")) << expr;
        // xmllint prints boolean() as "true" or "false".
        EXPECT_EQ(m_dom.XPathBool(expr), Xmllint(m_file, "boolean(" + expr + ")") == "true") << expr;
        const TiXmlNode* node = m_dom.XPathNode(expr);
        if (c.selectsElements) {
            // The parentheses apply [1] to the whole set, not to each step: (//a/b)[1] is the
            // inner b, e10, not e11.
            const std::string marker = Xmllint(m_file, "string((" + expr + ")[1]/@n)");
            // A null node compares as "", which is also xmllint's answer where nothing matches, as
            // for "//nothing".
            EXPECT_EQ(node ? GetAttributeString(node->ToElement(), "n") : std::string(), marker) << expr;
        } else {
            // Attribute expressions yield strings and booleans but never a node.
            EXPECT_EQ(node, nullptr) << expr << ": attributes are not nodes";
        }
    }
}

TEST_F(XPathQueryTest, NumbersReadLikeAtofAndZeroWhenNothingMatches)
{
    struct Case
    {
        const char* expression;
        double value;
    };
    const Case cases[] = {
        {"//num", 42.5},
        {"//num/@v", 125.0},
        {"//calibration", 12345.0},
        {"//ravl_version/@rpc_xml_protocol", 3.0},
        {"//ctlr/@name", 0.0}, // "E40": XPath says NaN, the program reads 0
        {"//nothing", 0.0},
        {"not a path", 0.0},
    };
    // Reads like atof: " 12.5e1 " gives 125, "E40" gives 0, and no match or a malformed path gives
    // 0 rather than NaN.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(m_dom.XPathDouble(c.expression), c.value) << c.expression;
    EXPECT_EQ(m_dom.XPathInt("//ravl_version/@rpc_xml_protocol"), 3);
    // The text "42.5" reads as 42.
    EXPECT_EQ(m_dom.XPathInt("//num"), 42);
}

TEST_F(XPathQueryTest, ExpressionsOutsideTheLanguageSelectNothingQuietly)
{
    // Collects log lines so the final check can require that none of the refused expressions
    // logged anything.
    CapturedLog log;
    const char* const invalid[] = {
        "",
        "/",
        "//",
        "ctlr",
        "/log_document",
        "log_document/ctlr",
        "//a/",
        "//a[@name=x]",
        "//query_interface[@name='live_data'",
        "//a[name='x']",
        "//a/@",
        "//@",
        "//a/@b/c",
        "count(//a)",
        "//a|//b",
        "//*",
        "//a[1]",
        "//a//b",
        "//a[@name='x']extra",
        "//1a",
        "// a",
    };
    for (const char* expr : invalid) {
        EXPECT_EQ(m_dom.XPathNode(expr), nullptr) << expr;
        EXPECT_EQ(m_dom.XPathString(expr), "") << expr;
        EXPECT_DOUBLE_EQ(m_dom.XPathDouble(expr), 0.0) << expr;
        EXPECT_FALSE(m_dom.XPathBool(expr)) << expr;
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(XPathQueryTest, ReturnedNodesAreTheDocumentsOwn)
{
    TiXmlNode* node = m_dom.XPathNode("//query_interface[@name='live_data']");
    ASSERT_NE(node, nullptr);
    // Writes through the returned pointer; the next query sees "7", so no copy was returned.
    node->ToElement()->SetAttribute("version", "7");
    EXPECT_EQ(m_dom.XPathString("//query_interface[@name='live_data']/@version"), "7");
}

TEST(XPathQuery, ADocumentWithoutRootSelectsNothing)
{
    // Default-constructed, so it has no root element and every query must come back empty.
    CXmlDom empty;
    EXPECT_EQ(empty.XPathNode("//a"), nullptr);
    EXPECT_EQ(empty.XPathString("//@a"), "");
    EXPECT_DOUBLE_EQ(empty.XPathDouble("//a"), 0.0);
}

// The streaming log document reader against the parsed document's reader, and the log document
// writer against the text of the document's tree.
#include "LogDocumentReaders.h"
#include "SampleTimes.h"
#include "data/LogDocumentWriter.h"
#include "data/PidAddress.h"
#include "data/SpamPidAddress.h"
#include "data/SynthParamAddress.h"
#include "util/Progress.h"
#include "util/SecureFile.h"
#include "xml/LayoutLimits.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlmemory.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

const char* const kTool = "<ravl_version version='1.2' part='4100' name='v.1r02'><extra a='1'/></ravl_version>";
const char* const kVehicleId = "<get_vehicle_id key_on='1' engine_control_unit='E38'/>";
const char* const kLayout = "<log_layout version='1.0'><tab name='Engine &amp; fuel'><chart/></tab></log_layout>";
const char* const kIdent = "<vehicle_ident manufacturer='GM' part='4100'/>";

std::string Document(const std::string& logData, const std::string& before = kTool, const std::string& after = kLayout)
{
    return "<log_document>" + before + kVehicleId + logData + after + "</log_document>";
}

std::string LogData(const std::string& content, const std::string& attributes = "version='1.0'")
{
    return "<log_data " + attributes + ">" + content + "</log_data>";
}

std::string Channel(const std::string& address, const std::string& values, const std::string& extra = "")
{
    return "<param " + address + " color='0'>" + extra + "<values size='2'>" + values + "</values></param>";
}

class CountingProgress : public IProgress
{
public:
    void Advance(int64_t done, int64_t total) override
    {
        EXPECT_LE(done, total);
        EXPECT_GE(done, last);
        last = done;
        lastTotal = total;
        ++calls;
    }
    int64_t last = 0;
    int64_t lastTotal = 0;
    int calls = 0;
};

class LogDocumentStreamTest : public LogDatabaseTest
{
protected:
    // A log of several buses and modules, kinds of address, floats and integers, texts with
    // XML characters and a channel without samples.
    void FillLog(CLogData& log)
    {
        log.GetVehicleIdentifier() = TestVehicle();
        log.SetNotes("first line\nsecond, \"quoted\" <line> & more\ttab");
        CPidAddress rpm;
        rpm.SetAddress64(12);
        CParamDescriptor* rpmChannel = AddChannel(
            log, "LEGACY", rpm, "PCM", {RawSample(0, 0x1F40, 2), RawSample(50, 0x2000, 2), RawSample(100, 0, 2)});
        rpmChannel->SetMinThreshold(1.5e-7f);
        rpmChannel->SetOnText("on, <really> & \"truly\" 'single'");
        CSpamPidAddress spammed;
        spammed.SetAddress64(12);
        AddChannel(log, "LEGACY", spammed, "PCM", {RawSample(10, 0x1234, 2)});
        CPidAddress fluid;
        fluid.SetAddress64(4660);
        AddChannel(log, "LEGACY", fluid, "TCM", {RawSample(5, 0x80, 1), RawSample(1005, 0x81, 1)});
        CSynthParamAddress boost;
        boost.SetAddress64(0xF00001);
        AddChannel(log, "CAN", boost, "PCM", {FloatSample(0, 101.325f), RawSample(1, 7, 4), FloatSample(2, -2.5f)});
        CPidAddress coolant;
        coolant.SetAddress64(5);
        AddChannel(log, "CAN", coolant, "PCM", {});
    }

    CParamDescriptor* AddChannel(CLogData& log, const std::string& bus, CParamAddressBase& address, const char* module,
                                 const std::vector<CParamValue>& samples)
    {
        address.SetModule(module);
        address.SetPidRecord(g_PidRecordMgr.FindRecord(CPidRecordKey(address.GetAddress32(), module)));
        CParamDescriptor* channel = log.FindOrAddParam(address);
        log.AddToBus(bus, channel);
        for (const CParamValue& sample : samples)
            channel->AppendSample(sample);
        return channel;
    }

    // The document as the tree of today's save gives it.
    static std::string TreeText(const CLogData& log, const CXmlDom& tool, const CXmlDom& layout)
    {
        CXmlDom document;
        auto* root = new TiXmlElement("log_document");
        document.LinkEndChild(root);
        if (tool.RootElement())
            root->LinkEndChild(tool.RootElement()->Clone());
        root->LinkEndChild(log.WriteAsXml().release());
        if (layout.RootElement())
            root->LinkEndChild(layout.RootElement()->Clone());
        std::string text;
        document.GetRootXml(text);
        return text;
    }
};

} // namespace

// Files of every form the reader meets: those this program writes, older forms, elements in
// another order, channels the database does not know, every reason a value gives, and text the
// parsers refuse. Both readers make the same of each.
TEST_F(LogDocumentStreamTest, TheStreamReadsEveryDocumentAsTheParsedDocumentIs)
{
    CLogData written;
    FillLog(written);
    const std::string saved = Document(NodeToString(written.WriteAsXml().get()));
    const std::string olderForms = "<parameters busid='' module=''><param pid_address='12' color='0'><values size='8'>"
                                   "<value time='0' data='1a2b3c'/><value time='10' data='ffff'/></values></param>"
                                   "<param pid_address='5' color='0'><on color='255' text='x' override='1'/>"
                                   "<values size='1'><value t='-3000' d='ff'/><value t='-1000' d='fe'/>"
                                   "<value t='500' d='fd'/><value t='-8000' d='fc'/></values></param></parameters>";
    struct Case
    {
        const char* what;
        std::string document;
    };
    const std::vector<Case> cases = {
        {"saved by this program", saved},
        {"older forms", Document(LogData(std::string("<notes>n</notes>") + kIdent + olderForms))},
        {"reals and integers",
         Document(LogData(kIdent + std::string("<parameters><param cpid_address='15728641'><values size='2'>"
                                               "<value time='0' data='12.5'/><value time='1' data='7'/>"
                                               "</values></param></parameters>")))},
        {"vehicle, notes and inputs after the parameters, which makes them buses too",
         Document(LogData(std::string("<parameters>") + Channel("pid_address='12'", "<value time='1' data='2'/>") +
                          "</parameters><notes>late</notes><analog_inputs><param pid_address='5'><values size='1'>"
                          "<value time='-2000' data='3'/></values></param></analog_inputs>" +
                          kIdent))},
        {"a set named by the last channel",
         Document(LogData(kIdent + std::string("<parameters module='WIDEBAND'>") +
                          Channel("sensor_address='536871169'", "<value time='0' data='1'/>") +
                          Channel("sensor_address='536871169' setname='ACCESSORY'", "<value time='5' data='2'/>") +
                          "</parameters>"))},
        {"one address in two elements and two buses",
         Document(LogData(
             kIdent + std::string("<parameters busid='A'>") +
             Channel("pid_address='12'", "<value time='0' data='1'/>") + "</parameters><parameters busid='B'>" +
             Channel("pid_address='12'", "<value time='7' data='2'/>", "<on color='9' text='b'/>") + "</parameters>"))},
        {"unknown channels, other elements and markup among the values",
         Document(
             LogData(kIdent + std::string("<parameters><skipped pid_address='12'/><param pid_address='99'>"
                                          "<values size='1'><value time='-4000' data='zz'/></values></param>"
                                          "<other pid_address='12'><values><value time='-6000' data='1'/></values>"
                                          "</other><param pid_address='12'><!-- c --><values size='2'>"
                                          "<value time='&#x31;' data='a'><child time='x'/></value><!-- c -->"
                                          "<![CDATA[<value time='x'/>]]>text<sample d='2' t='3'/>"
                                          "<value data='4'/></values><values><value time='x'/></values></param>"
                                          "<param pid_address='5'/><param pid_address='5'><values size='1'/></param>"
                                          "</parameters>")),
             "", "")},
        {"times from 2^31 ms on",
         Document(LogData(kIdent + std::string("<parameters>") +
                          Channel("pid_address='12'",
                                  "<value time='2147483647' data='1'/>"
                                  "<value time='2147483648' data='2'/><value time='4294967295' data='3'/>") +
                          "</parameters>"))},
        {"a second log data is not read",
         Document(LogData(kIdent + std::string("<parameters>") +
                          Channel("pid_address='12'", "<value time='1' data='1'/>") + "</parameters>") +
                  LogData("<parameters/>", "version='2.0'"))},
        {"version 1.1", Document(LogData("<parameters/>", "version='1.1'"))},
        {"no parameters", Document(LogData("<notes>kept</notes>"))},
        {"no log data", Document("")},
        {"a time that is no number",
         Document(LogData(kIdent + std::string("<parameters>") +
                          Channel("pid_address='12'", "<value time='0' data='1'/><value time='1,5' data='2'/>") +
                          "</parameters>"))},
        {"data that is not hexadecimal, quoted as the file has it",
         Document(LogData(kIdent + std::string("<parameters>") +
                          Channel("pid_address='12'", "<value time='0' data='1'/><value time='1' data='x\xE9y'/>") +
                          "</parameters>"))},
        {"a real that is no number",
         Document(LogData(kIdent + std::string("<parameters>") +
                          Channel("pid_address='12'", "<value time='0' data='1.5'/><value time='1' data='1.2.3'/>") +
                          "</parameters>"))},
        {"a value without attributes",
         Document(LogData(kIdent + std::string("<parameters>") +
                          Channel("pid_address='12'", "<value time='0' data='1'/><value/>") + "</parameters>"))},
        {"the first value without attributes",
         Document(LogData(kIdent + std::string("<parameters>") + Channel("pid_address='12'", "<value/>") +
                          "</parameters>"))},
        {"a reason after a channel with negative times",
         Document(LogData(kIdent + std::string("<parameters>") +
                          Channel("pid_address='5'", "<value time='-10' data='1'/>") +
                          Channel("pid_address='12'", "<value time='0' data='q'/>") + "</parameters>"))},
        {"notes in UTF-8 with a declaration",
         "<?xml version='1.0' encoding='UTF-8'?>" + Document(LogData(std::string("<notes>Stra\xC3\x9F"
                                                                                 "e &#x2603; &#xE9;</notes>") +
                                                                     kIdent + "<parameters/>"))},
        {"notes of ISO-8859-1 bytes without a declaration", Document(LogData(std::string("<notes>Stra\xDF"
                                                                                         "e &#xE9;</notes>") +
                                                                             kIdent + "<parameters/>"))},
        {"a byte-order mark", "\xEF\xBB\xBF" + Document(LogData(std::string("<notes>\xC3\xA9</notes><parameters/>")))},
        {"bytes above 127 and more after the root",
         Document(LogData(std::string("<notes>\xE9</notes><parameters/>"))) + "<!-- after \xE9 --><more/>"},
        {"comments and a declaration around the root",
         "<?xml version='1.0'?><!-- before -->" + Document(LogData("<parameters/>")) + "<!-- after -->"},
        {"an end tag that does not match", Document(LogData("<parameters></param>"))},
        {"text cut short", Document(LogData("<parameters>")).substr(0, 120)},
        {"empty text", ""},
        {"comments alone", "<!-- nothing -->"},
        // The tree writer writes a control character of the notes as a character reference,
        // which XML does not allow; logs saved so must still open, with their notes as saved.
        {"notes with control characters as the tree writes them",
         Document(LogData(std::string("<notes>form&#x0C;feed &#x01; and &#31;</notes>") + kIdent + "<parameters/>"))},
        {"notes of ISO-8859-1 bytes with references of many digits",
         Document(LogData(std::string("<notes>Stra\xDF"
                                      "e &#x0000000000E9; &#xFFFFFFFFFFFFFFFF; &#0000000000000233;</notes>") +
                          kIdent + "<parameters/>"))},
        {"a control character as a reference in a value's data, which is then no number",
         Document(LogData(kIdent + std::string("<parameters>") +
                          Channel("pid_address='12'", "<value time='0' data='1'/><value time='1' data='2&#x01;'/>") +
                          "</parameters>"))},
    };
    std::vector<Case> all = cases;
    // Past the first megabyte the parser has taken in, after bytes it holds as two each.
    std::string many;
    for (int i = 0; i < 40000; ++i)
        many += "<value time='" + std::to_string(i) + "' data='" + std::to_string(i % 4096) + "'/>";
    all.push_back({"channels after a megabyte and bytes above 127",
                   Document(LogData(std::string("<notes>\xE9t\xE9 \xC3\xA9</notes>") + kIdent + "<parameters>" +
                                    Channel("pid_address='12'", many,
                                            "<threshold><minimum valid='1' value='2.5'/>"
                                            "</threshold>") +
                                    Channel("pid_address='5' name='\xE9'", "<value time='1' data='a'/>",
                                            "<on color='7' text='\xE9\xE9'/><off text='&#xE9;'/>") +
                                    "</parameters>"),
                            kTool, std::string("<log_layout version='1.0'><tab name='\xE9'/></log_layout>"))});
    std::string deep;
    for (int i = 0; i < 70; ++i)
        deep += "<a>";
    for (int i = 0; i < 70; ++i)
        deep += "</a>";
    all.push_back({"nested 70 levels", Document(LogData("<parameters>" + deep + "</parameters>"))});
    std::string limit;
    for (int i = 0; i < kMaxXmlNesting - 3; ++i)
        limit += "<a>";
    for (int i = 0; i < kMaxXmlNesting - 3; ++i)
        limit += "</a>";
    all.push_back({"nested up to the limit", Document(LogData("<parameters>" + limit + "</parameters>"))});
    for (const Case& c : all) {
        const std::string reference = ReadWithDom(c.document);
        EXPECT_EQ(ReadWithStream(c.document), reference) << c.what;
        // Slices as a file gives them, and slices that cut every tag and text.
        EXPECT_EQ(ReadWithStream(c.document, 65536), reference) << c.what << ", slices of 64 KiB";
        if (c.document.size() < 100000) {
            EXPECT_EQ(ReadWithStream(c.document, 7), reference) << c.what << ", slices of 7 bytes";
        }
    }
    EXPECT_NE(ReadWithDom(saved).find("parsed 1 log data 1 read 1"), std::string::npos) << ReadWithDom(saved);
}

// Other writers leave control characters raw in a log's texts, where XML allows them not even
// as references; the parsed document took them as they are, and so does the stream. In markup
// they stay an error that ends the read.
TEST_F(LogDocumentStreamTest, RawControlCharactersInTextsAreReadAsTheParsedDocumentReadsThem)
{
    struct Case
    {
        const char* what;
        std::string document;
        bool read;
    };
    const std::string channel =
        "<parameters>" +
        Channel("pid_address='12' name='a\x0B"
                "b'",
                "<value time='0' data='1'/>", "<on color='7' text='x\x02y\x1F'/><off text='\x01'/>") +
        "</parameters>";
    const std::vector<Case> cases = {
        {"in the notes",
         Document(LogData(std::string("<notes>form\x0C") + "feed \x01 and \x1F</notes>" + kIdent + channel)), true},
        {"in the notes beside bytes above 127",
         Document(LogData(std::string("<notes>\xE9t\xE9\x01</notes>") + kIdent + channel)), true},
        {"in the notes past the first megabyte the parser takes",
         Document(LogData(std::string("<notes>") + std::string(3 << 19, 'n') + "\x07</notes>" + kIdent + channel)),
         true},
        {"in a value's data, which is then no number",
         Document(LogData(kIdent + std::string("<parameters>") +
                          Channel("pid_address='12'", "<value time='0' data='1'/><value time='1' data='2\x01'/>") +
                          "</parameters>")),
         true},
        {"in a tag", Document(LogData(std::string("<notes\x01>n</notes>") + kIdent + channel)), false},
        {"between attributes", Document(LogData(kIdent + std::string("<parameters \x01 busid='A'/>"))), false},
        {"a NUL byte in the notes", Document(LogData(std::string("<notes>a") + '\0' + "b</notes>" + kIdent + channel)),
         false},
    };
    for (const Case& c : cases) {
        const std::string stream = ReadWithStream(c.document);
        EXPECT_EQ(stream.rfind(c.read ? "parsed 1 log data 1" : "parsed 0", 0), 0u) << c.what << "\n" << stream;
        if (c.read) {
            EXPECT_EQ(stream, ReadWithDom(c.document)) << c.what;
            EXPECT_EQ(ReadWithStream(c.document, 65536), stream) << c.what << ", slices of 64 KiB";
            if (c.document.size() < 100000) {
                EXPECT_EQ(ReadWithStream(c.document, 7), stream) << c.what << ", slices of 7 bytes";
            }
        }
    }
    CLogData log;
    CLogDocumentReader reader;
    ASSERT_TRUE(reader.Parse(cases[0].document.data(), cases[0].document.size(), nullptr));
    ASSERT_TRUE(reader.ReadLogData(log, nullptr));
    // As the tree reader reads text, the form feed is white space, which becomes a blank.
    EXPECT_EQ(log.GetNotes(), "form feed \x01 and \x1F");
    ASSERT_EQ(log.GetChannelCount(), 1);
    EXPECT_EQ(log.GetChannel(0)->GetOnText(), "x\x02y\x1F");
    EXPECT_EQ(log.GetChannel(0)->GetOffText(), "\x01");
}

// A character reference reads as a dashboard's does, however many digits it has: the character
// it names, or, naming none, left out of its text with a line of runtime.txt. libxml2 stops at a
// letter among a hexadecimal reference's digits at the tenth place, the 21st, and every eleventh
// after; a reference that runs past the parser's first megabyte is cut by every slice.
TEST_F(LogDocumentStreamTest, ACharacterReferenceReadsAsTheCharacterItNamesHoweverManyDigitsItHas)
{
    const std::string leftOut = "no character a text can hold";
    const auto zeros = [](size_t count) { return std::string(count, '0'); };
    struct Case
    {
        const char* what;
        std::string reference;
        std::string character; // UTF-8; empty where the reference names none
    };
    const std::vector<Case> cases = {
        {"hexadecimal after nine zeros", "&#x" + zeros(9) + "E9;", "\xC3\xA9"},
        {"hexadecimal after ten zeros", "&#x" + zeros(10) + "E9;", "\xC3\xA9"},
        {"lower-case letters at the 21st place", "&#x" + zeros(20) + "e9;", "\xC3\xA9"},
        {"the euro sign's letter at the 1,000th place", "&#x" + zeros(997) + "20AC;", "\xE2\x82\xAC"},
        {"decimal after 1,000 zeros", "&#" + zeros(1000) + "233;", "\xC3\xA9"},
        {"sixteen Fs", "&#xFFFFFFFFFFFFFFFF;", ""},
        {"hexadecimal beyond U+10FFFF after nine zeros", "&#x" + zeros(9) + "ABCDEF01;", ""},
        {"decimal beyond U+10FFFF of forty digits", "&#" + std::string(40, '9') + ";", ""},
        {"decimal just beyond U+10FFFF after zeros", "&#" + zeros(30) + "1114112;", ""},
    };
    for (const Case& c : cases) {
        const std::string text = "Temp" + c.reference + "rature";
        const std::string read = "Temp" + c.character + "rature";
        const std::string document = Document(LogData("\n<notes>\n" + text + "</notes>" + kIdent + "\n<parameters>\n" +
                                                      Channel("pid_address='12'\n name='" + text + "'",
                                                              "<value time='0' data='1'/><value time='1' data='2'/>",
                                                              "<on color='7'\ntext='" + text + "'/>") +
                                                      "</parameters>"));
        // In a value's data the reference gives the reason the log data is not read.
        const std::string inData =
            Document(LogData(kIdent + std::string("<parameters>") +
                             Channel("pid_address='12'", "<value time='0' data='1'/><value time='1' data='2" +
                                                             c.reference + "'/><value time='2' data='3'/>") +
                             "</parameters>"));
        const std::string reference = ReadWithDom(document);
        // The line that tells of the references left out, as the parsed document tells it.
        std::string leftOutLine;
        {
            CapturedLog events;
            CXmlDom dom(document);
            for (const std::string& line : events.Lines())
                leftOutLine += line.substr(line.find("CXmlReferenceMend"));
        }
        EXPECT_EQ(leftOutLine.empty(), !c.character.empty()) << c.what << ": " << leftOutLine;
        for (size_t slice : {0, 65536, 7}) {
            EXPECT_EQ(ReadWithStream(inData, slice), ReadWithDom(inData)) << c.what << ", slices of " << slice;
            CapturedLog events;
            CLogData log;
            CLogDocumentReader reader;
            ASSERT_TRUE(ParseWithStream(reader, document, slice)) << c.what << ", slices of " << slice;
            ASSERT_TRUE(reader.ReadLogData(log, nullptr)) << c.what;
            EXPECT_EQ(log.GetNotes(), read) << c.what << ", slices of " << slice;
            ASSERT_EQ(log.GetChannelCount(), 1) << c.what;
            EXPECT_EQ(log.GetChannel(0)->GetOnText(), read) << c.what << ", slices of " << slice;
            // The notes, the channel's start tag and its text are each read on their own; the
            // document tells of all three in one line.
            EXPECT_EQ(events.CountContaining(leftOut), c.character.empty() ? 1u : 0u) << c.what;
            if (!leftOutLine.empty()) {
                EXPECT_EQ(events.CountContaining(leftOutLine), 1u) << c.what << ": " << leftOutLine << "\n"
                                                                   << events.Lines().back();
            }
            EXPECT_EQ(ReadWithStream(document, slice), reference) << c.what << ", slices of " << slice;
        }
    }
    // One reference whose digits run past the first megabyte the parser takes, and past slices.
    const std::string notes = "Temp&#x" + zeros(9 + 11 * 95326) + "E9;rature";
    const std::string document = Document(LogData("<notes>" + notes + "</notes><parameters/>"));
    for (size_t slice : {0, 65536, 4093}) {
        CLogData log;
        CLogDocumentReader reader;
        ASSERT_TRUE(ParseWithStream(reader, document, slice)) << "slices of " << slice;
        ASSERT_TRUE(reader.ReadLogData(log, nullptr));
        EXPECT_EQ(log.GetNotes(), "Temp\xC3\xA9rature") << "slices of " << slice;
    }
}

// Among a hexadecimal reference's digits, TinyXML passes over everything up to the last 'x'
// ("&#xZx41;" reads as 'A'), where it may read past markup to a ';' the parser takes for text.
// The stream refuses every reference with other bytes among its digits, wherever the slices cut
// it.
TEST_F(LogDocumentStreamTest, AReferenceWithOtherBytesAmongItsDigitsIsRefused)
{
    const std::vector<std::string> references = {"&#xZx41;", "&#x" + std::string(9, '0') + "G9;",
                                                 "&#x" + std::string(9, '0') + "E9</notes>x41;",
                                                 "&#x" + std::string(9, '0') + "E9 ;"};
    for (const std::string& reference : references) {
        const std::string document =
            Document(LogData("<notes>Temp" + reference + "rature</notes>" + kIdent + "<parameters/>"));
        for (size_t slice : {0, 65536, 7}) {
            CapturedLog events;
            CLogDocumentReader reader;
            EXPECT_FALSE(ParseWithStream(reader, document, slice)) << reference << ", slices of " << slice;
            EXPECT_EQ(events.CountContaining("XML error at line 1: CharRef: invalid hexadecimal value"), 1u)
                << reference << ", slices of " << slice;
        }
    }
}

TEST_F(LogDocumentStreamTest, TheStreamRefusesTextNestedTooDeeplyWithItsReason)
{
    std::string deep;
    for (int i = 0; i < kMaxXmlNesting + 1; ++i)
        deep += "<a>";
    CapturedLog events;
    CLogDocumentReader reader;
    EXPECT_FALSE(reader.Parse(deep.data(), deep.size(), nullptr));
    EXPECT_EQ(events.CountContaining("XML nested deeper than 64 levels"), 1u);
    EXPECT_FALSE(reader.HasLogData());
    EXPECT_EQ(reader.GetToolInfo(), nullptr);

    const std::string malformed = Document(LogData("<parameters><param a='1' a='2'/></parameters>"));
    EXPECT_FALSE(reader.Parse(malformed.data(), malformed.size(), nullptr));
    EXPECT_EQ(events.CountContaining("XML error at line 1"), 1u);

    // The XML parser reads the notes as one processing instruction; TinyXML, which reads their
    // text, the end of the notes and then a declaration of UTF-8 (the reference is its 'T'), after
    // which the mark is white space and the elements nest.
    const std::string hidden = Document(LogData("<notes><?pi ></notes><?xml encoding=\"U&#x110054;F-8\">\xEF\xBB\xBF" +
                                                Repeated("<a>", 200) + "?></notes>" + kIdent + "<parameters/>"));
    EXPECT_FALSE(reader.Parse(hidden.data(), hidden.size(), nullptr));
    EXPECT_EQ(events.CountContaining("TinyXML cannot read an element the XML parser read: XML nested deeper than 64"),
              1u);
}

// The parser tells an error of namespaces apart from one of well-formedness; the text is refused
// with its own words all the same, wherever the slices cut it.
TEST_F(LogDocumentStreamTest, TheStreamRefusesAnErrorOfNamespacesWithTheParsersReason)
{
    const std::string declared = "<log_document xmlns:p='urn:a' xmlns:q='urn:a'>\n";
    const struct
    {
        const char* what;
        std::string document;
        const char* reason;
    } cases[] = {
        {"one attribute in two prefixes of one namespace",
         declared + "<e p:x='1' q:x='2'/>" + LogData("<parameters/>") + "</log_document>",
         "XML error at line 2: Namespaced Attribute x in 'urn:a' redefined"},
        {"an attribute's prefix that is not declared",
         declared + kTool + LogData("<parameters r:x='1'/>") + "</log_document>",
         "XML error at line 2: Namespace prefix r for x on parameters is not defined"},
        {"an element's prefix that is not declared", "<log_document>" + LogData("<r:parameters/>") + "</log_document>",
         "XML error at line 1: Namespace prefix r on parameters is not defined"},
        {"a prefix declared empty", "<log_document xmlns:r=''>" + LogData("<parameters/>") + "</log_document>",
         "XML error at line 1: xmlns:r: Empty XML namespace is not allowed"},
    };
    for (const auto& c : cases) {
        for (size_t slice : {0, 65536, 7, 1}) {
            CapturedLog events;
            CLogDocumentReader reader;
            EXPECT_FALSE(ParseWithStream(reader, c.document, slice)) << c.what << ", slices of " << slice;
            EXPECT_EQ(events.CountContaining(c.reason), 1u)
                << c.what << ", slices of " << slice << ": " << (events.Lines().empty() ? "" : events.Lines().back());
            EXPECT_FALSE(reader.HasLogData()) << c.what;
        }
    }
}

namespace {

// Attributes a0="" a1="" ... of the number given, with their values in the quote given.
std::string Attributes(int count, const std::string& value = "", char quote = '"', const std::string& name = "a")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " " + name + std::to_string(i) + "=" + quote + value + quote;
    return text;
}

// Whether libxml2 on its own takes the text for a well-formed document.
bool WellFormed(const std::string& text)
{
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlFreeDoc(document);
    return document != nullptr;
}

} // namespace

// An element of more attributes than an element may have is refused before the parser reads
// its start tag, wherever the slices cut it; every other document reads as libxml2 reads it,
// whatever '<', '=', '>' and quotes its values, text, comments, CDATA, processing instructions
// and document type hold.
TEST_F(LogDocumentStreamTest, AnElementOfTooManyAttributesIsRefusedAndEveryOtherReadsAsTheParserReadsIt)
{
    const std::string tooMany = CXmlInputCheck::Describe(CXmlInputCheck::Verdict::TooManyAttributes);
    const std::string crowded = "<e" + Attributes(kMaxXmlAttributes + 1) + "/>";
    const std::string crowdedInSingleQuotes = "<e" + Attributes(kMaxXmlAttributes + 1, "", '\'') + "/>";
    const std::string marks = "a>b='c' \"d\"";
    // The tool's element, which is read as a whole: a layout has bounds of its own.
    const auto tool = [](const std::string& attributes) {
        return "<ravl_version version='1.2'" + attributes + "><extra a='1'/></ravl_version>";
    };
    const auto values = [](const std::string& attributes) {
        return LogData(kIdent + std::string("<parameters>") +
                       Channel("pid_address='12'", "<value time='0' data='1'/><value time='1' data='2'" + attributes +
                                                       "/><value time='2' data='3'/>") +
                       "</parameters>");
    };
    // libxml2 finds the end of a document type by a look of its own before it parses it, which a
    // ']' in its comments and processing instructions, or a '>' in its literals, may mislead
    // where a slice ends; the check's own tests hold those.
    struct Case
    {
        const char* what;
        std::string document;
        std::string reason; // none: read
        bool wellFormed = true;
        bool asTheTreeReads = true;
    };
    std::vector<Case> cases = {
        {"a tool element of as many attributes as an element may have",
         Document(LogData("<parameters/>"), tool(Attributes(kMaxXmlAttributes - 1))), ""},
        {"one more", Document(LogData("<parameters/>"), tool(Attributes(kMaxXmlAttributes))), tooMany},
        // An element read on its own, again and again, carries fewer.
        {"a value of as many as such an element may have",
         Document(values(Attributes(CLogPartBounds::kMaxElementAttributes - 2))), ""},
        {"a value of one more", Document(values(Attributes(CLogPartBounds::kMaxElementAttributes - 1))),
         "XML element with more than 64 attributes at line 1"},
        {"a channel of as many",
         Document(LogData(kIdent + std::string("<parameters>") +
                          Channel("pid_address='12'" + Attributes(CLogPartBounds::kMaxElementAttributes - 2),
                                  "<value time='0' data='1'/>") +
                          "</parameters>")),
         ""},
        {"a bus of one more",
         Document(LogData(kIdent + std::string("<parameters") + Attributes(CLogPartBounds::kMaxElementAttributes + 1) +
                          ">" + Channel("pid_address='12'", "<value time='0' data='1'/>") + "</parameters>")),
         "XML element with more than 64 attributes at line 1"},
        {"values holding '>', '=' and quotes",
         Document(LogData("<parameters/>"), tool(Attributes(kMaxXmlAttributes / 2 - 1, "a>b='c'") +
                                                 Attributes(kMaxXmlAttributes / 2, "a>b=\"c\"", '\'', "b"))),
         ""},
        {"one more of them",
         Document(LogData("<parameters/>"), tool(Attributes(kMaxXmlAttributes / 2, "a>b='c'") +
                                                 Attributes(kMaxXmlAttributes / 2, "a>b=\"c\"", '\'', "b"))),
         tooMany},
        {"an element of as many that ends with an end tag, in text of '=', '>' and quotes",
         Document(LogData("<notes" + Attributes(kMaxXmlAttributes) + ">" + Repeated(marks, 1000) + "</notes >" +
                          kIdent + "<parameters/>")),
         ""},
        {"comments, CDATA, processing instructions and a document type holding one more",
         "<?xml version='1.0'?><?p " + crowded + " " + marks +
             " ?><!DOCTYPE log_document SYSTEM 'a[b' [<!ELEMENT e ANY><!ATTLIST e a CDATA #IMPLIED><!-- " + crowded +
             " " + marks + " --><?p " + crowded + " " + marks + " ?><!NOTATION n SYSTEM \"" + crowdedInSingleQuotes +
             "\">]><!-- " + crowded + " " + marks + " -->" +
             Document(
                 LogData("<notes><![CDATA[" + crowded + " ]> " + marks + " ]]></notes>" + kIdent + "<parameters/>")),
         "", true, false},
        {"one more after all of them",
         "<?p " + crowded + " ?><!DOCTYPE log_document [<!-- " + crowded + " -->]><!-- " + crowded + " -->" +
             Document(LogData("<notes><![CDATA[" + crowded + "]]></notes>" + crowded)),
         tooMany, true, false},
        // Nothing after the root element is read, but all that is read is checked.
        {"one more after the root element", Document(LogData("<parameters/>")) + crowded, tooMany, false},
        // The parser stops at the '<' before it reads another attribute.
        {"a '<' in a value before one more", Document(values(" a='<'" + Attributes(kMaxXmlAttributes))),
         "Unescaped '<' not allowed", false},
        {"a document type that gives attributes defaults",
         "<!DOCTYPE log_document [<!ATTLIST value extra CDATA 'x'>]>" + Document(values("")),
         "XML attribute defaults are not read.", true, false},
    };
    // Many elements of as many attributes, past 64 KiB and past the first megabyte the parser
    // takes, so that slices and the parser's pieces cut some of them; before the buses, where
    // the reader passes over them.
    std::string crowdedExtras;
    for (int i = 0; i < 12; ++i)
        crowdedExtras += "<extra" + Attributes(kMaxXmlAttributes) + "/>";
    cases.push_back({"elements of as many past the first megabyte",
                     Document(LogData("<notes>" + std::string((1 << 20) - 40000, 'n') + "</notes>" + crowdedExtras +
                                      "<parameters/>")),
                     ""});
    std::string namespaces;
    for (int i = 0; i < 64; ++i)
        namespaces += " xmlns:n" + std::to_string(i) + "='u'";
    cases.push_back({"64 namespace declarations in scope", Document(LogData("<notes" + namespaces + "/>")), ""});
    cases.push_back({"65 of them", Document(LogData("<parameters xmlns='u'><notes" + namespaces + "/></parameters>")),
                     "XML text with more than 64 namespace declarations in scope"});
    for (const Case& c : cases) {
        EXPECT_EQ(WellFormed(c.document), c.wellFormed) << c.what;
        const std::string whole = ReadWithStream(c.document);
        if (c.reason.empty() && c.asTheTreeReads) {
            EXPECT_EQ(whole, ReadWithDom(c.document)) << c.what;
        }
        for (size_t slice : {0, 65536, 7, 1}) {
            if (slice != 0 && slice < 64 && c.document.size() > 100000)
                continue;
            CapturedLog events;
            CLogDocumentReader reader;
            EXPECT_EQ(ParseWithStream(reader, c.document, slice), c.reason.empty())
                << c.what << ", slices of " << slice << (events.Lines().empty() ? "" : events.Lines().back());
            if (!c.reason.empty()) {
                EXPECT_EQ(events.CountContaining(c.reason), 1u) << c.what << ", slices of " << slice;
            } else if (slice != 0) {
                EXPECT_EQ(ReadWithStream(c.document, slice), whole) << c.what << ", slices of " << slice;
            }
        }
    }
}

// A saved log's dashboard is held to the bounds of a dashboard file, which TinyXML reads in time
// in proportion to its size: one beyond them is left out with its reason, and the log opens
// without it.
TEST_F(LogDocumentStreamTest, ALayoutBeyondTheBoundsOfADashboardIsLeftOutAndTheLogReadsWithoutIt)
{
    const auto layout = [](const std::string& content) {
        return "<log_layout version='1.0'>" + content + "</log_layout>";
    };
    std::string manyTabs;
    for (size_t nodes = 1; nodes < kMaxLayoutNodes; nodes += 2)
        manyTabs += "<t a='1'/>";
    const struct
    {
        const char* what;
        std::string layout;
        bool kept;
    } cases[] = {
        {"a tab of as many attributes as a dashboard's element may have",
         layout("<tab" + Attributes(kMaxLayoutAttributes) + "/>"), true},
        {"one more", layout("<tab" + Attributes(kMaxLayoutAttributes + 1) + "/>"), false},
        {"more elements and attributes than a dashboard may have", layout(manyTabs + "<t/>"), false},
        // The XML parser reads one processing instruction up to "?>"; TinyXML an unknown tag up to
        // the first '>', the end of the root and a declaration of UTF-8 (the reference is the
        // parser's 'T'), after which the mark is white space and the elements nest.
        {"elements nested too deeply after a declaration whose encoding holds a reference",
         "<log_layout version='1.0'><?pi ></log_layout><?xml encoding=\"U&#x110054;F-8\">\xEF\xBB\xBF" +
             Repeated("<a>", 200) + Repeated("</a>", 200) + "?></log_layout>",
         false},
    };
    const std::string values = LogData(kIdent + std::string("<parameters>") +
                                       Channel("pid_address='12'", "<value time='0' data='1'/>") + "</parameters>");
    for (const auto& c : cases) {
        for (size_t slice : {0, 65536}) {
            CapturedLog events;
            CLogDocumentReader reader;
            ASSERT_TRUE(ParseWithStream(reader, Document(values, kTool, c.layout), slice)) << c.what;
            EXPECT_EQ(reader.GetLayout() != nullptr, c.kept) << c.what << ", slices of " << slice;
            EXPECT_EQ(events.CountContaining("The log's dashboard is left out"), c.kept ? 0u : 1u) << c.what;
            EXPECT_NE(reader.GetToolInfo(), nullptr) << c.what;
            CLogData log;
            EXPECT_TRUE(reader.ReadLogData(log, nullptr)) << c.what;
            EXPECT_EQ(log.GetChannelCount(), 1) << c.what;
        }
    }
}

// A file is checked on the thread that reads it (and deciphers and decompresses a container),
// each slice before the parser gets it: it reads as its text does.
TEST_F(LogDocumentStreamTest, AFileIsCheckedAsItIsReadAndReadsAsItsText)
{
    const std::string tooMany = CXmlInputCheck::Describe(CXmlInputCheck::Verdict::TooManyAttributes);
    const std::string crowded = "<e" + Attributes(kMaxXmlAttributes + 1) + "/>";
    // Past the slices the reading thread runs ahead.
    const std::string notes = "<notes>" + std::string(6 << 20, 'n') + "</notes>";
    struct Case
    {
        const char* what;
        std::string document;
        bool read;
    };
    const std::vector<Case> cases = {
        {"as many attributes as an element may have",
         Document(LogData(notes + "<e" + Attributes(kMaxXmlAttributes) + "/><parameters/>")), true},
        {"one more", Document(LogData(crowded + "<parameters/>")), false},
        {"one more after megabytes", Document(LogData(notes + crowded + "<parameters/>")), false},
        {"one more after the root element", Document(LogData("<parameters/>")) + crowded, false},
    };
    ScopedTempDir folder;
    for (const Case& c : cases) {
        for (const char* name : {"log.xml", "log.log"}) {
            const std::string path = folder.Path() + "/" + name;
            CSecureFile file;
            if (path.back() == 'g') {
                ASSERT_TRUE(file.SaveData(c.document.data(), static_cast<int32_t>(c.document.size()), path));
            } else {
                std::ofstream(path, std::ios::binary) << c.document;
            }
            CapturedLog events;
            CLogDocumentReader reader;
            EXPECT_EQ(reader.ReadFile(path, nullptr), c.read) << c.what << ", " << name;
            EXPECT_EQ(events.CountContaining(tooMany), c.read ? 0u : 1u) << c.what << ", " << name;
            EXPECT_EQ(ParseWithStream(reader, c.document), c.read) << c.what << ", the text";
        }
    }
}

// The progress counts bytes up to the whole text, rising.
TEST_F(LogDocumentStreamTest, TheStreamReportsItsProgressInBytes)
{
    CLogData log;
    FillLog(log);
    CPidAddress monitor;
    monitor.SetAddress64(1);
    std::vector<CParamValue> samples;
    for (uint32_t i = 0; i < 100000; ++i)
        samples.push_back(RawSample(i * 10, i, 4));
    AddChannel(log, "LEGACY", monitor, "PCM", samples);
    std::string text;
    CountingProgress writing;
    CLogDocumentWriter::Write(text, nullptr, nullptr, log, nullptr, &writing);
    EXPECT_GE(writing.calls, 2);
    EXPECT_EQ(writing.last, writing.lastTotal);

    CountingProgress reading;
    CLogDocumentReader reader;
    ASSERT_TRUE(reader.Parse(text.data(), text.size(), &reading));
    EXPECT_GE(reading.calls, 2) << "the text is over a megabyte";
    EXPECT_EQ(reading.last, static_cast<int64_t>(text.size()));
    CLogData reread;
    ASSERT_TRUE(reader.ReadLogData(reread, nullptr));
    EXPECT_EQ(DescribeLog(reread), DescribeLog(log));
}

// The writer gives the text the document's tree gives, byte for byte.
TEST_F(LogDocumentStreamTest, TheWriterWritesTheTextOfTheTree)
{
    const auto filled = [this](CLogData& log) { FillLog(log); };
    const auto empty = [](CLogData&) {};
    const auto onlyEmptyChannels = [this](CLogData& log) {
        CPidAddress rpm;
        rpm.SetAddress64(12);
        AddChannel(log, "LEGACY", rpm, "PCM", {});
        log.SetNotes("");
    };
    const auto reals = [this](CLogData& log) {
        CSynthParamAddress boost;
        boost.SetAddress64(0xF00001);
        AddChannel(log, "LEGACY", boost, "PCM",
                   {FloatSample(0, 1e-7f), FloatSample(1, 3e-41f), FloatSample(2, 123456789.0f), RawSample(3, 7, 4)});
    };
    const auto lateTimes = [this](CLogData& log) {
        CPidAddress rpm;
        rpm.SetAddress64(12);
        AddChannel(log, "LEGACY", rpm, "PCM",
                   {RawSample(2147483647u, 1, 2), RawSample(2147483648u, 2, 2), RawSample(4294967295u, 0xFFFF, 2)});
    };
    struct Case
    {
        const char* what;
        std::function<void(CLogData&)> fill;
        const char* tool;
        const char* layout;
    };
    const Case cases[] = {
        {"several buses, kinds, reals and texts", filled, kTool, kLayout},
        {"no channel", empty, kTool, kLayout},
        {"channels without samples and no notes", onlyEmptyChannels, nullptr, nullptr},
        {"reals down to the smallest", reals, kTool, nullptr},
        {"times from 2^31 ms on", lateTimes, nullptr, kLayout},
    };
    for (const Case& c : cases) {
        CLogData log;
        log.GetVehicleIdentifier() = TestVehicle();
        c.fill(log);
        const CXmlDom tool(c.tool ? c.tool : ""), layout(c.layout ? c.layout : "");
        std::string text;
        CLogDocumentWriter::Write(text, tool.RootElement(), nullptr, log, layout.RootElement(), nullptr);
        EXPECT_EQ(text, TreeText(log, tool, layout)) << c.what;
        std::string logData;
        CSlicedText sliced(logData);
        log.WriteXmlText(sliced, nullptr);
        EXPECT_EQ(logData, NodeToString(log.WriteAsXml().get())) << c.what;
        std::string received;
        CLogDocumentWriter::Write([&received](const char* data, size_t size) { received.append(data, size); },
                                  tool.RootElement(), nullptr, log, layout.RootElement(), nullptr);
        EXPECT_EQ(received, text) << c.what << ": the text handed over a slice at a time";
    }
}

// A long log's text goes to the receiver in slices that make up the whole text.
TEST_F(LogDocumentStreamTest, ALongTextIsHandedOverInSlices)
{
    CLogData log;
    log.GetVehicleIdentifier() = TestVehicle();
    CPidAddress rpm;
    rpm.SetAddress64(12);
    std::vector<CParamValue> samples;
    for (uint32_t i = 0; i < 100000; ++i)
        samples.push_back(RawSample(i * 50, i & 0xFFFF, 2));
    AddChannel(log, "LEGACY", rpm, "PCM", samples);
    std::string whole;
    CLogDocumentWriter::Write(whole, nullptr, nullptr, log, nullptr, nullptr);
    std::string received;
    size_t largest = 0;
    int slices = 0;
    CLogDocumentWriter::Write(
        [&](const char* data, size_t size) {
            received.append(data, size);
            largest = std::max(largest, size);
            ++slices;
        },
        nullptr, nullptr, log, nullptr, nullptr);
    EXPECT_EQ(received, whole);
    EXPECT_GE(slices, 4);
    EXPECT_LT(largest, whole.size() / 2) << "never the whole text at once";
}

// Times from 2^31 ms on were written as negative numbers and came back as 0 or shifted.
TEST_F(LogDocumentStreamTest, SampleTimesFrom2To31MillisecondsOnReadBack)
{
    CLogData log;
    log.GetVehicleIdentifier() = TestVehicle();
    const std::vector<uint32_t> times = {0, 2147483647u, 2147483648u, 3000000000u, 4294967295u};
    CPidAddress rpm;
    rpm.SetAddress64(12);
    std::vector<CParamValue> samples;
    for (uint32_t time : times)
        samples.push_back(RawSample(time, time & 0xFFFF, 2));
    AddChannel(log, "LEGACY", rpm, "PCM", samples);
    std::string text;
    CLogDocumentWriter::Write(text, nullptr, nullptr, log, nullptr, nullptr);
    EXPECT_NE(text.find("time=\"2147483648\""), std::string::npos);

    CLogDocumentReader reader;
    ASSERT_TRUE(reader.Parse(text.data(), text.size(), nullptr));
    CLogData streamed;
    ASSERT_TRUE(reader.ReadLogData(streamed, nullptr));
    EXPECT_EQ(Times(*streamed.GetChannel(0)), times);
    CXmlDom dom(text);
    CLogData parsed;
    ASSERT_TRUE(parsed.ReadFromXml(dom.RootElement()->FirstChildElement("log_data"), nullptr));
    EXPECT_EQ(Times(*parsed.GetChannel(0)), times);
}

// A byte above 127 that is no UTF-8 makes the reader read the text again as ISO-8859-1, wherever
// it lies: the XML parser takes such a byte at the end of the bytes it has as a character still
// arriving, and stops there with an error that is not about the encoding.
TEST_F(LogDocumentStreamTest, AnIsoLatinByteReadsWhereverASliceEnds)
{
    const std::string head = "<log_document><!--";
    const std::string afterPad = "-->" + std::string(kTool) + kVehicleId + "<log_data version='1.0'>";
    const std::string rest = "<parameters>" + Channel("pid_address='12'", "<value time='0' data='1'/>") +
                             "</parameters></log_data>" + kLayout + "</log_document>";
    // The document with the byte at offset at: in the notes, right before their end tag as the
    // fault was found, or in an attribute's value.
    const auto document = [&](size_t at, bool inAttribute) {
        const std::string before =
            inAttribute ? "<notes>n</notes><vehicle_ident manufacturer='GM' model='" : std::string("<notes>");
        const std::string after = inAttribute ? "' part='4100'/>" : "</notes>" + std::string(kIdent);
        const size_t fixed = head.size() + afterPad.size() + before.size();
        EXPECT_GE(at, fixed);
        return head + std::string(at - fixed, 'p') + afterPad + before + "\xE9" + after + rest;
    };
    ScopedTempDir folder;
    const std::string path = folder.Path() + "/log.xml";
    // The slices the program reads a file in, and small ones.
    for (const size_t slice : {size_t(1) << 20, size_t(4096)}) {
        for (const bool inAttribute : {false, true}) {
            for (int from = -8; from < 8; ++from) {
                // The end of the first slice that lies past the document's fixed head.
                const size_t sliceEnd = slice < 65536 ? 3 * slice : slice;
                const size_t at = sliceEnd + static_cast<size_t>(from);
                const std::string text = document(at, inAttribute);
                ASSERT_EQ(text[at], '\xE9');
                const std::string expected = ReadWithDom(text);
                const std::string where = std::string(inAttribute ? "attribute" : "text") + " at " +
                                          std::to_string(at) + ", slices of " + std::to_string(slice);
                EXPECT_NE(expected.find("parsed 1 log data 1 read 1"), std::string::npos) << where;
                EXPECT_EQ(ReadWithStream(text, slice), expected) << where;
                if (slice == size_t(1) << 20) {
                    std::ofstream(path, std::ios::binary) << text;
                    CapturedLog events;
                    CLogDocumentReader reader;
                    EXPECT_TRUE(reader.ReadFile(path, nullptr)) << where << ", from a file";
                }
            }
        }
    }
}

// A text without a root element, or one that ends inside it, is refused with the reader's own
// reason, however it is handed over; an error before the end is the parser's, told as it tells
// it, also where the parser waits for more text to know it (a bare '&').
TEST_F(LogDocumentStreamTest, AnEmptyOrUnfinishedTextIsRefusedWithItsReason)
{
    const struct
    {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"no bytes", "", "The XML text is empty."},
        {"white space alone", " \r\n\t ", "The XML text is empty."},
        {"the start of a log", "<log_document><log_data version=\"1.0\">",
         "The XML text ends inside its root element."},
        {"a log cut in a value",
         "<log_document><log_data version='1.0'><parameters><param pid_address='12'><values><value time='0' da",
         "The XML text ends inside its root element."},
        {"a root's start tag alone", "<log_document>", "The XML text ends inside its root element."},
        {"notes cut inside an entity's name", "<log_document><log_data version='1.0'><notes>Fish &am",
         "The XML text ends inside its root element."},
        {"a bare '&' in a whole log",
         "<log_document><log_data version='1.0'><notes>Fish & Chips</notes></log_data></log_document>",
         "XML error at line 1: xmlParseEntityRef: no name"},
        {"a bare '&' in a cut log", "<log_document><log_data version='1.0'><notes>Fish & Chips",
         "XML error at line 1: xmlParseEntityRef: no name"},
        {"an entity without its ';'",
         "<log_document><log_data version='1.0'><notes>Fish &amp Chips</notes></log_data></log_document>",
         "XML error at line 1: EntityRef: expecting ';'"},
    };
    ScopedTempDir folder;
    const std::string path = folder.Path() + "/log.xml";
    for (const auto& c : cases) {
        for (const size_t slice : {size_t(0), size_t(1), size_t(7)}) {
            CapturedLog events;
            CLogDocumentReader reader;
            EXPECT_FALSE(ParseWithStream(reader, c.text, slice)) << c.what;
            EXPECT_EQ(events.CountContaining(c.reason), 1u) << c.what << ", slices of " << slice;
            EXPECT_EQ(events.Lines().size(), 1u) << c.what << ", slices of " << slice;
        }
        std::ofstream(path, std::ios::binary) << c.text;
        CapturedLog events;
        CLogDocumentReader reader;
        EXPECT_FALSE(reader.ReadFile(path, nullptr)) << c.what;
        EXPECT_EQ(events.CountContaining(c.reason), 1u) << c.what << ", from a file";
    }
}

namespace {

// Nodes inside a part, as the check counts them: empty elements, or elements with a text after
// each, of which the parser reports only the elements.
std::string NodesInside(size_t nodes, bool withTexts)
{
    if (!withTexts)
        return Repeated("<i/>", nodes);
    return Repeated("<i/>t", nodes / 2) + (nodes % 2 ? "<i/>" : "");
}

} // namespace

// Each part read into a tree of its own is kept up to its bound, read as the parsed document reads
// it; beyond it, it is left out and told, and the log reads without it, unless the log needs it.
TEST_F(LogDocumentStreamTest, APartBeyondItsBoundIsLeftOutOrRefusesTheLog)
{
    const std::string channels =
        "<parameters>" + Channel("pid_address='12'", "<value time='0' data='1'/>") + "</parameters>";
    const auto inChannel = [](const std::string& part) {
        return Document(LogData(kIdent + std::string("<parameters>") +
                                Channel("pid_address='12'", "<value time='0' data='1'/>", part) + "</parameters>"));
    };
    const struct
    {
        const char* name;
        size_t maxNodes;
        bool needed;
        std::function<std::string(const std::string& part)> document;
    } parts[] = {
        {"ravl_version", CLogPartBounds::kMaxLogPartNodes, false,
         [&](const std::string& part) { return Document(LogData(kIdent + channels), part); }},
        {"get_vehicle_id", CLogPartBounds::kMaxLogPartNodes, false,
         [&](const std::string& part) { return Document(LogData(kIdent + channels), kTool + part); }},
        {"notes", CLogPartBounds::kMaxLogPartNodes, false,
         [&](const std::string& part) { return Document(LogData(part + kIdent + channels)); }},
        {"vehicle_ident", CLogPartBounds::kMaxLogPartNodes, true,
         [&](const std::string& part) { return Document(LogData(part + channels)); }},
        {"analog_inputs", CLogPartBounds::kMaxLogPartNodes, true,
         [&](const std::string& part) { return Document(LogData(kIdent + part + channels)); }},
        {"threshold", CLogPartBounds::kMaxChannelPartNodes, false, inChannel},
        {"on", CLogPartBounds::kMaxChannelPartNodes, false, inChannel},
        {"off", CLogPartBounds::kMaxChannelPartNodes, false, inChannel},
    };
    for (const auto& part : parts) {
        for (const bool withTexts : {false, true}) {
            for (const bool beyond : {false, true}) {
                // The part's own element is one node.
                const size_t inside = part.maxNodes - 1 + (beyond ? 1 : 0);
                const std::string name = part.name;
                const std::string document =
                    part.document("<" + name + ">" + NodesInside(inside, withTexts) + "</" + name + ">");
                const std::string what = name + (withTexts ? " of elements and texts" : " of elements") +
                                         (beyond ? ", one node beyond its bound" : ", at its bound");
                if (!beyond) {
                    EXPECT_EQ(ReadWithStream(document), ReadWithDom(document)) << what;
                }
                for (const size_t slice : {size_t(0), size_t(65536)}) {
                    CapturedLog events;
                    CLogDocumentReader reader;
                    const bool parsed = ParseWithStream(reader, document, slice);
                    CLogData log;
                    const bool read = parsed && reader.ReadLogData(log, nullptr);
                    if (!beyond) {
                        EXPECT_TRUE(read) << what;
                        EXPECT_EQ(events.CountContaining("left out"), 0u) << what;
                    } else if (part.needed) {
                        EXPECT_FALSE(parsed) << what;
                        EXPECT_EQ(events.CountContaining("The log's \"" + name +
                                                         "\" at line 1 cannot be read: XML text "
                                                         "of more than " +
                                                         std::to_string(part.maxNodes)),
                                  1u)
                            << what;
                    } else {
                        EXPECT_TRUE(read) << what;
                        EXPECT_EQ(log.GetChannelCount(), 1) << what;
                        // A channel's part names its channel.
                        const std::string which = "\"" + name + "\"" +
                                                  (part.maxNodes == CLogPartBounds::kMaxChannelPartNodes
                                                       ? " of the channel pid_address=\"12\" at line 1"
                                                       : " at line 1");
                        EXPECT_EQ(events.CountContaining("The log's " + which + " is left out: XML text of more than " +
                                                         std::to_string(part.maxNodes)),
                                  1u)
                            << what;
                        ASSERT_EQ(reader.GetPartBounds().GetTold().size(), 1u) << what;
                        const CLogPartBounds::LeftOutPart& told = reader.GetPartBounds().GetTold().front();
                        EXPECT_EQ(told.name, name) << what;
                        if (told.channel) {
                            EXPECT_EQ(told.channelName, log.GetChannel(0)->GetName(false)) << what;
                        }
                    }
                }
            }
        }
    }
}

// The parts of the channels the log knows are bounded together as well (those of other channels
// count for none), and of the parts left out a few are told with their reasons, and how many
// more there were.
TEST_F(LogDocumentStreamTest, TheChannelsPartsAreBoundedTogether)
{
    const auto log = [](size_t fullChannels, const std::string& lastPart) {
        const std::string full =
            "<threshold>" + NodesInside(CLogPartBounds::kMaxChannelPartNodes - 1, false) + "</threshold>";
        std::string channels;
        for (size_t i = 0; i < fullChannels; ++i) {
            channels += Channel("pid_address='12'", "<value time='0' data='1'/>", full);
            channels += Channel("pid_address='" + std::to_string(100 + i) + "'", "<value time='0' data='1'/>", full);
        }
        channels += Channel("pid_address='5'", "<value time='0' data='1'/>", lastPart);
        return Document(LogData(kIdent + std::string("<parameters>") + channels + "</parameters>"));
    };
    const size_t allowed = CLogPartBounds::kMaxChannelPartsNodes / CLogPartBounds::kMaxChannelPartNodes;
    const std::string together =
        "elements of the channels hold more than " + std::to_string(CLogPartBounds::kMaxChannelPartsNodes);
    // What a reader made of a document, with the lines it told.
    struct Reading
    {
        CapturedLog events;
        CLogData log;
        bool read = false;
    };
    const auto readStream = [](const std::string& document, Reading& reading) {
        CLogDocumentReader reader;
        reading.read = ParseWithStream(reader, document) && reader.ReadLogData(reading.log, nullptr);
    };
    // The channels the parsed document reads: a part left out takes none away.
    const auto channelsOf = [](const std::string& document) {
        CXmlDom dom(document);
        CLogData log;
        EXPECT_TRUE(log.ReadFromXml(dom.RootElement()->FirstChildElement("log_data"), nullptr));
        return log.GetChannelCount();
    };
    {
        const std::string document = log(allowed - 1, "<on/>");
        EXPECT_EQ(ReadWithStream(document), ReadWithDom(document)) << "as many nodes as the channels' parts may hold";
        Reading reading;
        readStream(document, reading);
        EXPECT_EQ(reading.events.CountContaining("left out"), 0u);
    }
    {
        const std::string document = log(allowed, "<on/>");
        Reading reading;
        readStream(document, reading);
        EXPECT_TRUE(reading.read);
        EXPECT_EQ(reading.log.GetChannelCount(), channelsOf(document));
        EXPECT_EQ(
            reading.events.CountContaining("The log's \"on\" of the channel \"Coolant temperature\" "
                                           "(pid_address=\"5\") at line 1 is left out: the \"threshold\", \"on\" "
                                           "and \"off\" " +
                                           together),
            1u);
    }
    {
        // A part of plain text counts its text as the check does: with one node left, an empty
        // "off" is kept and one holding a letter is left out.
        const std::string lastButOne =
            "<threshold>" + NodesInside(CLogPartBounds::kMaxChannelPartNodes - 2, false) + "</threshold>";
        for (const bool withText : {false, true}) {
            const std::string document = log(allowed - 1, lastButOne + (withText ? "<off>x</off>" : "<off/>"));
            Reading reading;
            readStream(document, reading);
            EXPECT_TRUE(reading.read) << withText;
            EXPECT_EQ(
                reading.events.CountContaining("The log's \"off\" of the channel \"Coolant temperature\" "
                                               "(pid_address=\"5\") at line 1 is left out: the \"threshold\", "
                                               "\"on\" and \"off\" " +
                                               together),
                withText ? 1u : 0u);
            if (!withText) {
                EXPECT_EQ(ReadWithStream(document), ReadWithDom(document));
            }
        }
    }
    {
        // Every channel's threshold is one node beyond its bound.
        const std::string beyond =
            "<threshold>" + NodesInside(CLogPartBounds::kMaxChannelPartNodes, false) + "</threshold>";
        std::string channels;
        for (int i = 1; i <= 11; ++i)
            channels += Channel("pid_address='" + std::to_string(i) + "'", "<value time='0' data='1'/>", beyond);
        const std::string document =
            Document(LogData(kIdent + std::string("<parameters>") + channels + "</parameters>"));
        Reading reading;
        readStream(document, reading);
        EXPECT_TRUE(reading.read);
        EXPECT_EQ(reading.log.GetChannelCount(), channelsOf(document));
        EXPECT_EQ(reading.events.CountContaining("\"threshold\" of the channel pid_address="), 8u);
        EXPECT_EQ(reading.events.CountContaining("3 more parts of the log are left out for the same bounds."), 1u);
    }
}

// A log whose elements repeat a channel (as an old writer could leave it) reads all their samples
// into the one channel, listed once in its bus, with the range of them all; saved, it is one
// element, and opened again it holds the same samples, not twice as many.
TEST_F(LogDocumentStreamTest, AChannelRepeatedInItsBusIsOneChannelSavedOnce)
{
    const std::string copies =
        "<param pid_address='12' color='0'/>" +
        Channel("pid_address='12'", "<value time='0' data='100'/><value time='100' data='200'/>") +
        Channel("pid_address='12'", "<value time='200' data='4000'/><value time='300' data='300'/>") +
        Channel("pid_address='12'", "<value time='400' data='50'/>");
    const std::string document = Document(LogData(kIdent + std::string("<parameters>") + copies + "</parameters>"));
    EXPECT_EQ(ReadWithStream(document), ReadWithDom(document));
    // What the log holds: its channel, the bus lists, the samples and the range of them all.
    const auto describe = [](const CLogData& log) {
        std::ostringstream text;
        text << log.GetChannelCount() << " channel(s)";
        for (const auto& [busId, list] : log.GetBusChannels())
            text << ", " << busId << " lists " << list.size();
        const CParamDescriptor* channel = log.GetChannel(0);
        text << ", times";
        for (int32_t i = 0; channel && i < channel->GetCount(); ++i)
            text << " " << channel->GetSampleTime(i);
        if (channel)
            text << ", range " << FormatShortest(channel->GetMin()) << ".." << FormatShortest(channel->GetMax());
        return text.str();
    };
    CLogData fresh;
    CPidAddress rpm;
    rpm.SetAddress64(12);
    AddChannel(fresh, "LEGACY", rpm, "PCM",
               {RawSample(0, 0x100, 2), RawSample(100, 0x200, 2), RawSample(200, 0x4000, 2), RawSample(300, 0x300, 2),
                RawSample(400, 0x50, 2)});
    fresh.GetChannel(0)->ComputeRange();

    CLogDocumentReader reader;
    ASSERT_TRUE(ParseWithStream(reader, document, 64));
    CLogData log;
    ASSERT_TRUE(reader.ReadLogData(log, nullptr));
    EXPECT_EQ(describe(log), describe(fresh));
    EXPECT_EQ(log.GetBusChannels().begin()->second.size(), 1u);

    std::string saved;
    CLogDocumentWriter::Write(saved, nullptr, nullptr, log, nullptr, nullptr);
    EXPECT_EQ(saved.find("<param "), saved.rfind("<param ")) << "one element of the channel";
    CLogDocumentReader again;
    ASSERT_TRUE(again.Parse(saved.data(), saved.size(), nullptr));
    CLogData reopened;
    ASSERT_TRUE(again.ReadLogData(reopened, nullptr));
    EXPECT_EQ(describe(reopened), describe(log));
}

// A channel heard on two buses of its module is one channel with the samples of both; a save,
// through the text writer and through the tree, writes it once, in the first bus that lists it,
// so that each save and reopen keeps its samples, once each and in time order.
TEST_F(LogDocumentStreamTest, AChannelInTwoBusesIsSavedOnceAndKeepsItsSamples)
{
    const int kSamples = 3001;
    const auto values = [](int from, int to) {
        std::string text;
        for (int i = from; i < to; ++i)
            text += "<value time='" + std::to_string(10 * i) + "' data='" + std::to_string(i % 4096) + "'/>";
        return text;
    };
    const std::string document = Document(LogData(
        kIdent + std::string("<parameters busid='A'>") + Channel("pid_address='12'", values(0, kSamples / 2 + 1)) +
        "</parameters><parameters busid='B'>" + Channel("pid_address='12'", values(kSamples / 2 + 1, kSamples)) +
        "</parameters>"));
    const struct
    {
        const char* what;
        std::function<std::string(const CLogData&)> save;
    } writers[] = {
        {"text writer",
         [](const CLogData& log) {
             std::string saved;
             CLogDocumentWriter::Write(saved, nullptr, nullptr, log, nullptr, nullptr);
             return saved;
         }},
        {"tree", [](const CLogData& log) { return TreeText(log, CXmlDom(), CXmlDom()); }},
    };
    for (const auto& writer : writers) {
        std::string text = document;
        for (int save = 0; save <= 2; ++save) {
            // Each reading loads the records afresh, which the log read before then no longer holds.
            EXPECT_EQ(ReadWithStream(text), ReadWithDom(text)) << writer.what;
            CLogDocumentReader reader;
            ASSERT_TRUE(ParseWithStream(reader, text)) << writer.what;
            CLogData log;
            ASSERT_TRUE(reader.ReadLogData(log, nullptr)) << writer.what;
            ASSERT_EQ(log.GetChannelCount(), 1) << writer.what;
            const CParamDescriptor* channel = log.GetChannel(0);
            EXPECT_EQ(channel->GetCount(), kSamples) << writer.what << ", saves before: " << save;
            int32_t outOfOrder = 0;
            for (int32_t i = 1; i < channel->GetCount(); ++i)
                outOfOrder += channel->GetSampleTime(i) <= channel->GetSampleTime(i - 1) ? 1 : 0;
            EXPECT_EQ(outOfOrder, 0) << writer.what << ", saves before: " << save;
            text = writer.save(log);
            EXPECT_EQ(text.find("<param "), text.rfind("<param ")) << writer.what << ": one element of the channel";
        }
    }
}

// A log saved with channels no database knows (a legacy log keeps every PID it recorded, and a
// save writes them) before those the database knows opens again with the known ones, whichever
// reader reads it: the others are passed over and count toward no bound.
TEST_F(LogDocumentStreamTest, ChannelsNoDatabaseKnowsCountTowardNoBound)
{
    const int kUnknown = 30000;
    CLogData written;
    written.GetVehicleIdentifier() = TestVehicle();
    for (int i = 0; i < kUnknown; ++i) {
        CPidAddress address;
        address.SetAddress64(0x2000 + static_cast<uint64_t>(i));
        address.SetModule("PCM");
        ASSERT_EQ(g_PidRecordMgr.FindRecord(CPidRecordKey(address.GetAddress32(), "PCM")), nullptr);
        CParamDescriptor* channel = written.AddParam(address);
        written.AddToBus(CLogData::kLegacyBus, channel);
        channel->AppendSample(RawSample(0, static_cast<uint64_t>(i % 256), 1));
    }
    CPidAddress rpm;
    rpm.SetAddress64(12);
    AddChannel(written, CLogData::kLegacyBus, rpm, "PCM", {RawSample(0, 0x1F40, 2), RawSample(50, 0x2000, 2)});
    CPidAddress coolant;
    coolant.SetAddress64(5);
    AddChannel(written, CLogData::kLegacyBus, coolant, "PCM", {RawSample(0, 0x7B, 1)});
    std::string saved;
    CLogDocumentWriter::Write(saved, nullptr, nullptr, written, nullptr, nullptr);

    CapturedLog events;
    CLogDocumentReader reader;
    ASSERT_TRUE(ParseWithStream(reader, saved));
    CLogData log;
    ASSERT_TRUE(reader.ReadLogData(log, nullptr));
    EXPECT_FALSE(reader.GetPartBounds().LeftOutAny());
    EXPECT_EQ(events.CountContaining("left out"), 0u);
    ASSERT_EQ(log.GetChannelCount(), 2);
    EXPECT_EQ(log.GetChannel(0)->GetName(false), "Engine speed");
    EXPECT_EQ(log.GetChannel(0)->GetCount(), 2);
    EXPECT_EQ(log.GetChannel(1)->GetCount(), 1);
    EXPECT_EQ(ReadWithStream(saved), ReadWithDom(saved));
}

// A log takes as many channel elements of known parameters as it may hold; those after them are
// left out, counted, and the first told with its line, whatever they hold. Elements of
// parameters the log does not know, among them or before them, count for none.
TEST_F(LogDocumentStreamTest, ChannelsBeyondTheMostALogHoldsAreLeftOutAndTold)
{
    const std::string empty = "<param pid_address='12' color='0'/>";
    const std::string unknown = "<param pid_address='8192'><values size='2'><value time='0' data='1'/></values></param>";
    const std::string withSamples = Channel("pid_address='5'", "<value time='0' data='1'/>");
    const std::pair<size_t, size_t> shapes[] = {{0, 0}, {0, 3}, {CLogPartBounds::kMaxChannels, 0}, {1, 3}};
    for (const auto& [unknowns, beyond] : shapes) {
        // The first element gives the log its channel, and the last, when beyond, would give a second.
        const size_t elements = CLogPartBounds::kMaxChannels + beyond;
        const std::string last = beyond ? withSamples : empty;
        const std::string channels = Repeated(unknown, unknowns) +
                                     Channel("pid_address='12'", "<value time='0' data='1'/>") +
                                     Repeated(empty + unknown, elements - 2) + last;
        const std::string document =
            Document(LogData(kIdent + std::string("<parameters>\n") + channels + "</parameters>"));
        for (const size_t slice : {size_t(0), size_t(65536)}) {
            CapturedLog events;
            CLogDocumentReader reader;
            ASSERT_TRUE(ParseWithStream(reader, document, slice));
            CLogData log;
            ASSERT_TRUE(reader.ReadLogData(log, nullptr));
            const CLogPartBounds& bounds = reader.GetPartBounds();
            EXPECT_EQ(bounds.GetChannelsLeftOut(), beyond);
            EXPECT_EQ(bounds.GetLeftOutCount(), beyond ? 1u : 0u);
            EXPECT_EQ(log.GetChannelCount(), 1) << "the channel of the element beyond the most is not read";
            EXPECT_EQ(events.CountContaining("The log's channels from line 2 on (3 beyond the " +
                                             std::to_string(CLogPartBounds::kMaxChannels) +
                                             " a log may hold) are left out."),
                      beyond ? 1u : 0u);
        }
    }
}

namespace {

// The blocks libxml2 holds, counted through its own allocation hooks while the object lives; a
// block it had before is passed over when it goes.
class LibxmlBlocks
{
public:
    LibxmlBlocks()
    {
        xmlMemGet(&m_free, &m_malloc, &m_realloc, &m_strdup);
        xmlMemSetup(Free, Malloc, Realloc, Strdup);
    }
    ~LibxmlBlocks() { xmlMemSetup(m_free, m_malloc, m_realloc, m_strdup); }
    LibxmlBlocks(const LibxmlBlocks&) = delete;
    LibxmlBlocks& operator=(const LibxmlBlocks&) = delete;

    static size_t Held() { return Blocks().size(); }

private:
    static std::unordered_set<void*>& Blocks()
    {
        static std::unordered_set<void*> blocks;
        return blocks;
    }
    static void* Malloc(size_t size)
    {
        void* block = std::malloc(size);
        Blocks().insert(block);
        return block;
    }
    static void* Realloc(void* block, size_t size)
    {
        Blocks().erase(block);
        void* moved = std::realloc(block, size);
        Blocks().insert(moved);
        return moved;
    }
    static void Free(void* block)
    {
        Blocks().erase(block);
        std::free(block);
    }
    static char* Strdup(const char* text)
    {
        char* copy = strdup(text);
        Blocks().insert(copy);
        return copy;
    }

    xmlFreeFunc m_free = nullptr;
    xmlMallocFunc m_malloc = nullptr;
    xmlReallocFunc m_realloc = nullptr;
    xmlStrdupFunc m_strdup = nullptr;
};

} // namespace

// A text refused for what its document type declares keeps nothing of the parser's: libxml2
// makes a document of its own for an entity's declaration, which it leaves to the reader.
TEST_F(LogDocumentStreamTest, ARefusedDocumentTypeKeepsNothingOfTheParser)
{
    const std::string entity =
        "<!DOCTYPE log_document [<!ENTITY big \"" + std::string(4096, 'x') + "\">]>" + Document(LogData(kIdent));
    const std::string defaults =
        "<!DOCTYPE log_document [<!ATTLIST param color CDATA '0'>]>" + Document(LogData(kIdent));
    for (const std::string* text : {&entity, &defaults}) {
        {
            // libxml2 sets up what it keeps for good on its first parse.
            CLogDocumentReader first;
            first.Parse(text->data(), text->size(), nullptr);
        }
        LibxmlBlocks blocks;
        const size_t before = LibxmlBlocks::Held();
        {
            CapturedLog events;
            CLogDocumentReader reader;
            EXPECT_FALSE(reader.Parse(text->data(), text->size(), nullptr));
            EXPECT_EQ(events.CountContaining(text == &entity ? "XML entity declarations are not read."
                                                             : "XML attribute defaults are not read."),
                      1u);
        }
        EXPECT_EQ(LibxmlBlocks::Held(), before) << text->substr(0, 40);
    }
}

// A text refused as UTF-8 is read again as ISO-8859-1 only where the refusal can come from its
// encoding: bytes that are no UTF-8, or a character XML does not allow. A refusal of the markup
// ends the read at once, and UTF-8 that names an element with a character no name may hold is
// refused, however the text is handed over.
TEST_F(LogDocumentStreamTest, ATextIsReadAgainAsIso88591OnlyWhereItsEncodingCanBeAtFault)
{
    const std::string channels =
        "<parameters>" + Channel("pid_address='12'", "<value time='0' data='1'/>") + "</parameters>";
    const auto withNotes = [&channels](const std::string& notes, const std::string& end) {
        return "<log_document><log_data version='1.0'><notes>" + notes + "</notes>" + kIdent + channels + end;
    };
    const struct
    {
        const char* what;
        std::string document;
        bool read;
        int readings;
    } cases[] = {
        {"UTF-8 notes, an end tag misspelt", withNotes("Caf\xc3\xa9", "</log_dat></log_document>"), false, 1},
        {"ASCII notes, an end tag misspelt", withNotes("Cafe", "</log_dat></log_document>"), false, 1},
        {"ISO-8859-1 notes, an end tag misspelt", withNotes("Caf\xe9", "</log_dat></log_document>"), false, 2},
        {"ISO-8859-1 notes", withNotes("Caf\xe9", "</log_data></log_document>"), true, 2},
        {"UTF-8 notes", withNotes("Caf\xc3\xa9", "</log_data></log_document>"), true, 1},
        {"UTF-8 notes with U+FFFE, which XML does not allow",
         withNotes("Caf\xef\xbf\xbe", "</log_data></log_document>"), true, 2},
        {"a UTF-8 element name with a division sign",
         "<log_document><a\xc3\xb7 />" + LogData(kIdent + channels) + "</log_document>", false, 1},
    };
    for (const auto& c : cases) {
        for (const size_t slice : {size_t(7), c.document.size()}) {
            int readings = 0;
            const CLogDocumentReader::TextSource source = [&](const CLogDocumentReader::SliceSink& sink) {
                ++readings;
                return Slices(c.document, slice)(sink);
            };
            CapturedLog events;
            CLogDocumentReader reader;
            EXPECT_EQ(reader.ParseSlices(source, nullptr), c.read) << c.what << ", slices of " << slice;
            EXPECT_EQ(readings, c.readings) << c.what << ", slices of " << slice;
            CLogDocumentReader whole;
            EXPECT_EQ(whole.Parse(c.document.data(), c.document.size(), nullptr), c.read) << c.what;
        }
    }
}

namespace {

// What a reader made of the document, with what the mends told of the references they left out.
std::string ReadTelling(const std::function<std::string()>& read)
{
    const CapturedLog events;
    std::string made = read();
    for (const std::string& line : events.Lines()) {
        const size_t told = line.find("CXmlReferenceMend");
        if (told != std::string::npos)
            made += "told " + line.substr(told) + "\n";
    }
    return made;
}

} // namespace

// A log may hold millions of buses, channels and values that are read one at a time from their
// own start tag: each reads as the parsed document reads it, whatever its start tag holds
// (entities, references, to no character too, both quotes, white space of every kind, bytes
// above 127, and both together), in a UTF-8 text and in an ISO-8859-1 one, wherever the slices
// cut it.
TEST_F(LogDocumentStreamTest, StartTagsOfEveryFormReadAsTheParsedDocumentReadsThem)
{
    // The attributes of channels and buses, and of values that read and that give a reason.
    const std::vector<std::string> attributes = {
        "",
        " pid_address='12'",
        " pid_address = \"13\"\n\tcolor='255'\r\n",
        " pid_address='&#x31;&#50;' name='a &amp; b &lt;&gt; &quot;&apos;'",
        " pid_address='5' name='&#xE9;&#x20AC;' acronym=\"it's\"",
        " pid_address='14' name='x&#x0;y&#xD800;&#1114112;'",
        " pid_address='15' name='\xE9t\xE9'",
        " pid_address='16' name='\xC3\xA9'",
        " pid_address='17' name='\xE9&#x20AC;&#x0;' acronym='\xC3\xA9&#xE9;'",
        " busid='B&#x0;' module='TCM'",
        " busid=\"&#x43;AN\" module='&#x0;'",
    };
    const std::vector<std::string> values = {
        " time='50' data='1a'",
        " time = \"&#x36;0\"\n\tdata='&#x31;f'",
        " t='70' extra='&#x0;' d='f&#x0;f'",
        " time='80&#0;' data='&#102;'",
        " time='90' name='\xE9' data='1'",
        " time='100' name='\xC3\xA9' data='1'",
        " time='110' name='\xE9&#xE9;&#x0;' data='1'",
    };
    const std::vector<std::string> reasons = {"", " time='x' data='1'", " time='1' data='&#x0;'", " data='1'"};
    const auto elements = [](const std::vector<std::string>& tags, const std::string& name) {
        std::string text;
        for (const std::string& tag : tags)
            text += "<" + name + tag + "/>";
        return text;
    };
    std::string channels;
    std::string buses;
    int index = 0;
    for (const std::string& tag : attributes) {
        const std::string name = (index++ % 3 == 0) ? "param" : "c" + std::to_string(index);
        channels += "<" + name + tag + "/><" + name + tag + "><values size='2'>" + elements(values, "value") +
                    "</values></" + name + ">";
        buses += "<b" + tag + "/><b" + tag + ">" + Channel("pid_address='12'", "<value time='1' data='2'/>") + "</b>";
    }
    for (const bool latin1 : {false, true}) {
        const std::string notes = latin1 ? "<notes>caf\xE9</notes>" : "<notes>caf\xC3\xA9</notes>";
        const std::string first = Channel("pid_address='12'", elements(values, "value") + elements(values, "v"));
        struct Case
        {
            const char* what;
            std::string document;
            bool reads;
        };
        const Case cases[] = {
            {"channels", Document(LogData(notes + kIdent + "<parameters>" + channels + "</parameters>")), true},
            {"values", Document(LogData(notes + kIdent + "<parameters>" + first + "</parameters>")), true},
            {"buses after the first", Document(LogData(notes + kIdent + "<parameters>" + first + "</parameters>" + buses)),
             true},
            {"values that give a reason",
             Document(LogData(notes + kIdent + "<parameters>" +
                              Channel("pid_address='12'", elements(values, "value") + elements(reasons, "value")) +
                              "</parameters>")),
             false},
            {"a first value that gives a reason",
             Document(LogData(notes + kIdent + "<parameters>" +
                              Channel("pid_address='12'", elements(reasons, "value") + elements(values, "value")) +
                              "</parameters>")),
             false},
        };
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (latin1 ? ", ISO-8859-1" : ", UTF-8");
            const std::string reference = ReadTelling([&c] { return ReadWithDom(c.document); });
            EXPECT_EQ(reference.find("parsed 1 log data 1 read 1") == 0, c.reads) << what << "\n" << reference;
            for (const size_t slice : {size_t(0), size_t(65536), size_t(7)}) {
                EXPECT_EQ(ReadTelling([&c, slice] { return ReadWithStream(c.document, slice); }), reference)
                    << what << ", slices of " << slice;
            }
        }
    }
}

// Channel elements that name no address and elements read as buses without a channel of one are
// of no parameter: they are passed over as they are read, yet a passed-over channel's values still
// shift the log's times, and a bus's module still names the channels after it, as in the log read
// whole.
TEST_F(LogDocumentStreamTest, ElementsOfNoAddressAreReadAsTheParsedDocumentReadsThem)
{
    const std::string rpm = Channel("pid_address='12'", "<value time='0' data='1F40'/><value time='50' data='2000'/>");
    std::string bare;
    for (int i = 0; i < 2000; ++i)
        bare += "<a/>";
    struct Case
    {
        const char* what;
        std::string document;
    };
    const Case cases[] = {
        {"a channel of no address with an earlier time",
         Document(LogData("<parameters busid='1' module='PCM'>" + rpm +
                          "<param color='1'><values size='2'><value time='-700' data='1'/></values></param>" +
                          "</parameters>"))},
        {"bare channels before and after a known one",
         Document(LogData("<parameters busid='1' module='PCM'><param/>" + bare + rpm + bare + "</parameters>"))},
        {"bare buses, then a bus of a known channel",
         Document(LogData("<parameters busid='1' module='PCM'>" + rpm + "</parameters>" + bare +
                          "<parameters busid='2' module='PCM'>" + rpm + "</parameters>" + bare))},
        {"a channel of no address with parts and values, then a known one",
         Document(LogData("<parameters busid='1' module='PCM'><param b=''><threshold><minimum valid='1' value='2'/>"
                          "</threshold><values size='2'><value time='-20' data='5'/><value time='0' data='6'/>"
                          "</values></param>" +
                          rpm + "</parameters>"))},
    };
    for (const Case& c : cases) {
        const std::string reference = ReadWithDom(c.document);
        EXPECT_NE(reference.find("read 1"), std::string::npos) << c.what << "\n" << reference;
        EXPECT_EQ(ReadWithStream(c.document), reference) << c.what;
        EXPECT_EQ(ReadWithStream(c.document, 7), reference) << c.what << ", slices of 7 bytes";
    }
}

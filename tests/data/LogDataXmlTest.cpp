/*
 * Tests how CLogData saves its channels to XML and reads them back. WriteAsXml builds one log_data
 * element with a parameters element per bus and module, and ReadFromXml rebuilds channels whose
 * addresses have a record in g_PidRecordMgr. The fixture helpers bind test addresses to those
 * records and send a log through text into a second log. DescribeLog summaries are compared before
 * and after each trip. Older attribute forms, refused input with its logged reason, the reset of
 * earlier state, the fallback vehicle, derived channels and analog inputs are covered too.
 */
#include "LogTestSupport.h"
#include "SampleTimes.h"
#include "data/AnalogAddress.h"
#include "data/DmrAddress.h"
#include "data/OrxSensorAddress.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamAddressKey.h"
#include "data/PidAddress.h"
#include "data/SpamPidAddress.h"
#include "data/SynthParamAddress.h"
#include "xml/XmlAttributes.h"
#include "xml/XmlDom.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The helpers look up records in the global g_PidRecordMgr, so every address used with AddChannel
// must have a record there.
class LogDataXmlTest : public LogDatabaseTest
{
protected:
    // A channel of the address, bound to its record, in the bus, with these samples.
    CParamDescriptor* AddChannel(CLogData& log, const std::string& bus, CParamAddressBase& address, const char* module,
                                 const std::vector<CParamValue>& samples)
    {
        // The record key is built from the 32-bit address and the module, so the module has to be
        // set before the lookup; a missing record fails the check but the channel is still added.
        address.SetModule(module);
        address.SetPidRecord(g_PidRecordMgr.FindRecord(CPidRecordKey(address.GetAddress32(), module)));
        EXPECT_NE(address.GetPidRecord(), nullptr) << address.GetAddress64() << " " << module;
        CParamDescriptor* channel = log.FindOrAddParam(address);
        // FindOrAddParam alone puts a channel on no bus, and only channels on a bus appear in the
        // written parameters elements.
        log.AddToBus(bus, channel);
        for (const CParamValue& sample : samples)
            channel->AppendSample(sample);
        return channel;
    }

    // The log's "log_data" as text, read back into a second log.
    std::string RoundTrip(const CLogData& log, CLogData& reread)
    {
        // The element is turned into text and parsed again with a fresh DOM, so the trip covers
        // escaping and number formatting, not just the element tree.
        const std::unique_ptr<TiXmlElement> element = log.WriteAsXml();
        const std::string text = NodeToString(element.get());
        CXmlDom dom;
        EXPECT_TRUE(dom.SetXml(text));
        // No fallback vehicle is given, so the reread log has only what the text holds; a failure
        // prints the first 2000 characters.
        EXPECT_TRUE(reread.ReadFromXml(dom.RootElement(), nullptr)) << text.substr(0, 2000);
        return text;
    }

    bool ReadText(CLogData& log, const std::string& text)
    {
        CXmlDom dom;
        EXPECT_TRUE(dom.SetXml(text)) << text;
        return log.ReadFromXml(dom.RootElement(), nullptr);
    }
};

const char* const kVehicle = "<vehicle_ident manufacturer='GM' part='4100'/>";

// Every log built here has the notes "n" and the test vehicle; a caller's attributes replace the
// default version entirely, so "abbrev='1'" yields a log with no version.
std::string LogText(const std::string& parameters, const std::string& attributes = "version='1.0'")
{
    return "<log_data " + attributes + "><notes>n</notes>" + kVehicle + parameters + "</log_data>";
}

std::vector<const TiXmlElement*> Children(const TiXmlElement* parent, const char* name)
{
    std::vector<const TiXmlElement*> children;
    // The name filter skips other child elements and keeps document order.
    for (const TiXmlElement* child = parent->FirstChildElement(name); child; child = child->NextSiblingElement(name))
        children.push_back(child);
    return children;
}

} // namespace

// Several modules on several buses, one address in two kinds and in two modules, a memory
// address, a calculated channel with integer values, floats down to the smallest, an accessory
// sensor of its own set, texts with XML characters, and a channel without samples.
TEST_F(LogDataXmlTest, ARoundTripKeepsEveryChannelAndSample)
{
    // A German locale writes 1.5 as "1,5", which the check on the saved text rules out.
    ScopedGermanLocale german;
    CLogData log;
    log.GetVehicleIdentifier() = TestVehicle();
    // The notes hold a newline, quotes, angle brackets and an ampersand, so all of them must
    // survive escaping.
    log.SetNotes("first line\nsecond, \"quoted\" <line> & more");

    CPidAddress rpm;
    rpm.SetAddress64(12);
    CParamDescriptor* rpmChannel = AddChannel(
        log, "LEGACY", rpm, "PCM", {RawSample(0, 0x1F40, 2), RawSample(50, 0x2000, 2), RawSample(100, 0, 2)});
    rpmChannel->SetColor(0x00FF8040);
    rpmChannel->SetMinThreshold(1.5e-7f);
    rpmChannel->SetMinThresholdColor(0x000000FF);
    rpmChannel->SetMaxThreshold(6500.25f);
    rpmChannel->SetOnOverride(true);
    rpmChannel->SetOnText("on, <really> & \"truly\"");
    rpmChannel->SetOffText("off|down");
    rpmChannel->SetOffColor(0x00123456);
    // The same number 12 as a spammed PID is a different kind of address and must stay a separate
    // channel.
    CSpamPidAddress spammedRpm;
    spammedRpm.SetAddress64(12);
    AddChannel(log, "LEGACY", spammedRpm, "PCM", {RawSample(10, 0x1234, 2), RawSample(60, 0x1235, 2)});
    CPidAddress oil, fluid;
    // 4660 is used in PCM and in TCM; the module is part of the key, so these are two channels.
    oil.SetAddress64(4660);
    fluid.SetAddress64(4660);
    AddChannel(log, "LEGACY", oil, "PCM", {RawSample(0, 300, 2), RawSample(1000, 310, 2)});
    AddChannel(log, "LEGACY", fluid, "TCM", {RawSample(5, 0x80, 1), RawSample(1005, 0x81, 1)});
    CDmrAddress injector;
    injector.SetAddress32(0x12345);
    AddChannel(log, "CAN", injector, "PCM", {RawSample(20, 0xFFFF, 2)});
    CSynthParamAddress lamp;
    lamp.SetAddress64(0x10005);
    AddChannel(log, "LEGACY", lamp, "PCM", {RawSample(0, 0, 4), RawSample(50, 1, 4), RawSample(100, 1, 4)});
    CSynthParamAddress boost;
    // 0xF00001 is 15728641, the cpid_address the older-file test reads.
    boost.SetAddress64(0xF00001);
    AddChannel(log, "LEGACY", boost, "PCM",
               {FloatSample(0, 101.325f), FloatSample(1, 1.5e-7f), FloatSample(2, 3e-41f), FloatSample(3, -2.5f),
                FloatSample(4, 0.0f), FloatSample(5, 123456789.0f), FloatSample(6, 7.0f)});
    COrxSensorAddress wideband;
    wideband.SetAddress64(536871169);
    AddChannel(log, "CAN", wideband, "WIDEBAND", {RawSample(0, 14700, 2), RawSample(500, 14650, 2)});
    CPidAddress coolant;
    coolant.SetAddress64(5);
    AddChannel(log, "CAN", coolant, "PCM", {});
    const std::string before = DescribeLog(log);

    CLogData reread;
    const std::string text = RoundTrip(log, reread);
    EXPECT_EQ(DescribeLog(reread), before);
    EXPECT_EQ(reread.GetNotes(), log.GetNotes());
    EXPECT_EQ(reread.GetVehicleIdentifier().GetPartNumber(), kTestPartNumber);
    // Reading integer samples of a calculated channel must not change its record's quantity type.
    EXPECT_EQ(Record(0x10005)->GetQuantityType(), "UNM") << "integer values leave the record as it is";
    EXPECT_EQ(text.find("1,5"), std::string::npos) << "numbers never follow the locale";

    // Without the channel that has no samples, the text stays the same from save to save.
    CLogData third, fourth;
    const std::string second = RoundTrip(reread, third);
    EXPECT_EQ(RoundTrip(third, fourth), second);
}

TEST_F(LogDataXmlTest, ChannelsAreWrittenPerBusAndModule)
{
    CLogData log;
    log.GetVehicleIdentifier() = TestVehicle();
    CPidAddress oil, fluid, rpm;
    oil.SetAddress64(4660);
    fluid.SetAddress64(4660);
    rpm.SetAddress64(12);
    CParamDescriptor* oilChannel = AddChannel(log, "LEGACY", oil, "PCM", {RawSample(0, 1, 2)});
    AddChannel(log, "LEGACY", fluid, "TCM", {RawSample(0, 2, 1)});
    AddChannel(log, "LEGACY", rpm, "PCM", {});
    // Oil joins LEGACY a second time; the count below must still be 2 (oil and rpm), and rpm has
    // no samples so only oil is written.
    log.AddToBus("LEGACY", oilChannel);

    const std::unique_ptr<TiXmlElement> root = log.WriteAsXml();
    EXPECT_EQ(GetAttributeString(root.get(), "version"), "1.0");
    EXPECT_EQ(GetAttributeString(root.get(), "abbrev"), "1");
    // Expected order: LEGACY/PCM first, then LEGACY/TCM.
    const std::vector<const TiXmlElement*> buses = Children(root.get(), "parameters");
    ASSERT_EQ(buses.size(), 2u);
    EXPECT_EQ(GetAttributeString(buses[0], "busid"), "LEGACY");
    EXPECT_EQ(GetAttributeString(buses[0], "module"), "PCM");
    EXPECT_EQ(GetAttributeString(buses[0], "count"), "2") << "the channel listed twice counts once";
    EXPECT_EQ(Children(buses[0], "param").size(), 1u) << "written once, and not without samples";
    EXPECT_EQ(GetAttributeString(buses[1], "busid"), "LEGACY");
    EXPECT_EQ(GetAttributeString(buses[1], "module"), "TCM");
    const TiXmlElement* fluidParam = buses[1]->FirstChildElement("param");
    EXPECT_EQ(GetAttributeString(fluidParam, "pid_address"), "4660");
    const TiXmlElement* values = fluidParam->FirstChildElement("values");
    // The size is the byte count of the samples (1 here), and the value 2 reads the same in
    // hexadecimal.
    EXPECT_EQ(GetAttributeString(values, "size"), "1");
    EXPECT_EQ(GetAttributeString(values->FirstChildElement("value"), "data"), "2");
}

TEST_F(LogDataXmlTest, FloatsAndIntegersOfOneChannelKeepTheirForm)
{
    CLogData log;
    log.GetVehicleIdentifier() = TestVehicle();
    CSynthParamAddress boost;
    boost.SetAddress64(0xF00001);
    AddChannel(log, "LEGACY", boost, "PCM", {FloatSample(0, 1e-7f), RawSample(10, 7, 4), FloatSample(20, 2.0f)});
    const std::unique_ptr<TiXmlElement> root = log.WriteAsXml();
    const TiXmlElement* values =
        root->FirstChildElement("parameters")->FirstChildElement("param")->FirstChildElement("values");
    std::vector<std::string> data;
    for (const TiXmlElement* value : Children(values, "value"))
        data.push_back(GetAttributeString(value, "data"));
    // A float gets a decimal point and, when small, an exponent, while an integer stays bare; that
    // is how a reader tells the two forms apart in one channel.
    EXPECT_EQ(data, (std::vector<std::string>{"1.0e-07", "7", "2.0"}));

    const std::string before = DescribeLog(log);
    CLogData reread;
    RoundTrip(log, reread);
    EXPECT_EQ(DescribeLog(reread), before);
}

// Edge cases of files written by other versions.
TEST_F(LogDataXmlTest, ReadsTheFormsOfOlderFiles)
{
    CLogData log;
    // Empty busid and module are read as LEGACY and PCM; size 8 gives no byte count, so the 6
    // digits of "1a2b3c" set it to 3.
    ASSERT_TRUE(ReadText(log, LogText("<parameters busid='' module=''>"
                                      "<param pid_address='12' color='0'><values size='8'>"
                                      "<value time='0' data='1a2b3c'/><value time='10' data='ffff'/></values></param>"
                                      "<param pid_address='5' color='0'><on color='255' text='x' override='1'/>"
                                      "<values size='1'><value t='-3000' d='ff'/><value t='-1000' d='fe'/>"
                                      "<value t='500' d='fd'/><value t='-8000' d='fc'/></values></param>"
                                      "</parameters>")));
    ASSERT_EQ(log.GetBusChannels().size(), 1u);
    const CLogData::ChannelList& legacy = log.GetBusChannels().at("LEGACY");
    ASSERT_EQ(legacy.size(), 2u);
    const CParamDescriptor& rpm = *legacy[0];
    EXPECT_EQ(rpm.GetAddress()->GetModule(), "PCM");
    // A colour of 0 counts as absent, so the default colour stays.
    EXPECT_EQ(rpm.GetColor(), rpm.GetDefaultColor()) << "colour 0 keeps the palette colour";
    EXPECT_EQ(rpm.GetSample(0).GetRawCount(), 3) << "size 8 takes the byte count of the first data text";
    EXPECT_EQ(rpm.GetSample(0).GetRawValue(), 0x1A2B3Cu);
    const CParamDescriptor& coolant = *legacy[1];
    // The on element's colour 255 becomes the channel colour.
    EXPECT_EQ(coolant.GetColor(), 255u) << "the on state sets the colour";
    EXPECT_EQ(Times(coolant), (std::vector<uint32_t>{0, 2000, 3500, 3000})) << "-8000 is 0 before the shift";
    EXPECT_EQ(Times(rpm), (std::vector<uint32_t>{3000, 3010})) << "every channel moves by the same offset";

    CLogData mixed;
    // "12.5" is read as a 4-byte float, while "7" is read as an integer of the size attribute's 2
    // bytes; the channel's value type still becomes float.
    ASSERT_TRUE(ReadText(mixed, LogText("<parameters><param cpid_address='15728641'><values size='2'>"
                                        "<value time='0' data='12.5'/><value time='1' data='7'/></values></param>"
                                        "</parameters>")));
    const CParamDescriptor& boost = *mixed.GetChannel(0);
    EXPECT_TRUE(boost.GetSample(0).IsRawFloat());
    EXPECT_EQ(boost.GetSample(0).GetRawCount(), 4);
    CParamValue twelveAndAHalf;
    twelveAndAHalf.SetRawFloat(12.5f);
    EXPECT_EQ(boost.GetSample(0).GetRawValue(), twelveAndAHalf.GetRawValue());
    EXPECT_FALSE(boost.GetSample(1).IsRawFloat());
    EXPECT_EQ(boost.GetSample(1).GetRawCount(), 2);
    EXPECT_EQ(boost.GetSample(1).GetRawValue(), 7u);
    EXPECT_EQ(boost.GetValueType(), CParamValue::TypeFloat);
}

TEST_F(LogDataXmlTest, UnreadableElementsAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* reason;
    };
    // Each case pairs a label, the text and a piece of the message that must appear on an " Error:
    // " line.
    const Case cases[] = {
        {"other element", "<log_document version='1.0'/>", "The element \"log_document\" holds no log data."},
        {"version 1.1", LogText("<parameters/>", "version='1.1'"), "version \"1.1\" cannot be read"},
        {"no version", LogText("<parameters/>", "abbrev='1'"), "version \"\" cannot be read"},
        {"no parameters", LogText(""), "The log data hold no parameters."},
        {"time not a number",
         LogText("<parameters><param pid_address='12'><values size='2'>"
                 "<value time='0' data='1'/><value time='1,5' data='2'/></values></param>"
                 "</parameters>"),
         "value 1 has the time \"1,5\", which is not a whole number"},
        {"data not hexadecimal",
         LogText("<parameters><param pid_address='12'><values size='2'>"
                 "<value time='0' data='xyz'/></values></param></parameters>"),
         "value 0 has the data \"xyz\", which is not a hexadecimal number"},
        {"real not a number",
         LogText("<parameters><param pid_address='12'><values size='2'>"
                 "<value time='0' data='1.5'/><value time='1' data='1.2.3'/></values></param>"
                 "</parameters>"),
         "value 1 has the data \"1.2.3\", which is not a number"},
        {"value without attributes",
         LogText("<parameters><param pid_address='12'><values size='2'>"
                 "<value time='0' data='1'/><value/></values></param></parameters>"),
         "value 1 has neither time nor data"},
    };
    for (const Case& c : cases) {
        // A new capture per case keeps one case's messages from satisfying another's check.
        CapturedLog events;
        CLogData log;
        EXPECT_FALSE(ReadText(log, c.text)) << c.what;
        // A refused read leaves no channels or samples, even when values before the bad one
        // parsed.
        EXPECT_FALSE(log.HasSamples()) << c.what;
        EXPECT_EQ(log.GetChannelCount(), 0) << c.what;
        bool reported = false;
        for (const std::string& line : events.Lines())
            reported =
                reported || (line.find(" Error: ") != std::string::npos && line.find(c.reason) != std::string::npos);
        EXPECT_TRUE(reported) << c.what;
    }

    CLogData log;
    // Notes and vehicle are already taken when the missing parameters stop the read, so the log is
    // refused but keeps them.
    EXPECT_FALSE(ReadText(log, LogText("")));
    EXPECT_EQ(log.GetNotes(), "n") << "notes and vehicle are read before the parameters are missed";
    EXPECT_EQ(log.GetVehicleIdentifier().GetPartNumber(), kTestPartNumber);
    // A null element is refused rather than read.
    EXPECT_FALSE(log.ReadFromXml(nullptr, nullptr));
}

TEST_F(LogDataXmlTest, ParametersWithoutARecordAreLeftOut)
{
    CLogData log;
    // Kept out: 99 with no record, a param without an address attribute, the non-numeric "twelve"
    // and an element not named param; only 12 remains.
    ASSERT_TRUE(ReadText(log, LogText("<parameters><param pid_address='99'><values size='1'><value time='0' "
                                      "data='1'/></values></param><param xyz='12'/><param pid_address='twelve'/>"
                                      "<other pid_address='12'/><param pid_address='12'><values size='2'>"
                                      "<value time='0' data='1'/></values></param></parameters>")));
    ASSERT_EQ(log.GetChannelCount(), 1);
    EXPECT_EQ(log.GetChannel(0)->GetAddress()->GetAddress64(), 12u);
    EXPECT_EQ(log.GetChannel(0)->GetPidRecord(), Record(12));
}

// A log opened after another starts from nothing: no vehicle, analog inputs, notes or paused
// time of the one before.
TEST_F(LogDataXmlTest, ReadingNeverInheritsTheLogBefore)
{
    CLogData log;
    log.GetVehicleIdentifier() = TestVehicle();
    // The log is given a VIN, an analog input, notes and live time first, so the read must clear
    // each of them.
    log.GetVehicleIdentifier().GetVin().SetText("1GCEK19T0YE000001");
    CAnalogInput input;
    input.id = 0;
    input.address = CAnalogInput::AddressOf(0);
    input.name = "Input 1";
    input.units = "V";
    log.GetAnalogInputs().push_back(input);
    log.GetPauses().NoteLiveTime(1000);

    // No notes and no vehicle_ident, with module given and busid absent, so the channels land on
    // LEGACY.
    ASSERT_TRUE(ReadText(log, "<log_data version='1.0'><parameters module='PCM'><param pid_address='1'>"
                              "<values size='4'><value time='2000' data='83000000'/><value time='3000' data='0'/>"
                              "</values></param></parameters></log_data>"));
    EXPECT_FALSE(log.GetVehicleIdentifier().GetVin().IsValid());
    // With no vehicle in the text the identifier falls back to its defaults, whose manufacturer
    // value is 2.
    EXPECT_EQ(log.GetVehicleIdentifier().GetManufacturer(), 2) << "a log without vehicle gets the defaults";
    EXPECT_TRUE(log.GetAnalogInputs().empty());
    EXPECT_EQ(log.GetNotes(), "");
    EXPECT_FALSE(log.GetPauses().IsPaused());

    // The derived channels are recorded with the pause rule: no pause of the log before moves them.
    const CParamDescriptor* lamp = nullptr;
    for (const CParamDescriptor* channel : log.GetBusChannels().at("LEGACY")) {
        if (channel->GetAddress()->GetAddress64() == 0x10005)
            lamp = channel;
    }
    ASSERT_NE(lamp, nullptr);
    // The 1000 of live time noted before the read must not move the derived samples at 2000 and
    // 3000.
    EXPECT_EQ(Times(*lamp), (std::vector<uint32_t>{2000, 3000}));
}

// A downloaded log names its vehicle by VIN alone; the connected vehicle fills in the rest.
TEST_F(LogDataXmlTest, TheVehicleComesFromTheLogThenFromTheFallback)
{
    // Only the VIN is in the text; the rest must come from the connected vehicle.
    const std::string text = "<log_data version='1.0' vin='1GCEK19T0YE000001'><parameters/></log_data>";
    CVehicleIdentifier connected = TestVehicle();
    connected.SetCalId("12345678");
    CLogData log;
    CXmlDom dom(text);
    // The fallback supplies the cal id and part number, and the record manager switches to this
    // vehicle.
    ASSERT_TRUE(log.ReadFromXml(dom.RootElement(), &connected));
    EXPECT_EQ(log.GetVehicleIdentifier().GetVin().GetText(), "1GCEK19T0YE000001");
    EXPECT_EQ(log.GetVehicleIdentifier().GetCalId(), "12345678");
    EXPECT_EQ(log.GetVehicleIdentifier().GetPartNumber(), kTestPartNumber);
    EXPECT_EQ(g_PidRecordMgr.GetVehicle().GetCalId(), "12345678") << "the records are those of the log's vehicle";

    // Read again without a fallback, the cal id left by the first read must be gone.
    ASSERT_TRUE(log.ReadFromXml(dom.RootElement(), nullptr));
    EXPECT_EQ(log.GetVehicleIdentifier().GetCalId(), "") << "nothing stays from the log before";
}

// Logs written before the calculated channels were stored get them from their packed source.
TEST_F(LogDataXmlTest, OlderLogsGetTheirPackedValuesDerived)
{
    CLogData log;
    // Only PID 1 is stored; 0x10005 and 0x10007 must be derived from its 4-byte values, three
    // channels in all.
    ASSERT_TRUE(ReadText(log, LogText("<parameters><param pid_address='1'><values size='4'>"
                                      "<value time='0' data='83000000'/><value time='100' data='5000000'/>"
                                      "</values></param></parameters>")));
    std::map<uint64_t, const CParamDescriptor*> byAddress;
    for (const CParamDescriptor* channel : log.GetBusChannels().at("LEGACY"))
        byAddress[channel->GetAddress()->GetAddress64()] = channel;
    ASSERT_EQ(byAddress.size(), 3u);
    const CParamDescriptor& lamp = *byAddress.at(0x10005);
    const CParamDescriptor& codes = *byAddress.at(0x10007);
    // Expected from the two samples: 83000000 yields 1 and 3, 5000000 yields 0 and 5, and the
    // derived count has 4 bytes.
    EXPECT_EQ(lamp.GetSample(0).GetRawValue(), 1u);
    EXPECT_EQ(lamp.GetSample(1).GetRawValue(), 0u);
    EXPECT_EQ(codes.GetSample(0).GetRawValue(), 3u);
    EXPECT_EQ(codes.GetSample(1).GetRawValue(), 5u);
    EXPECT_EQ(codes.GetSample(1).GetRawCount(), 4);
    // Reading the packed source marks its record as supported.
    EXPECT_TRUE(Record(1)->IsSupported());

    // Saved and read again, the derived channels are stored ones and keep their values.
    const std::string before = DescribeLog(log);
    log.GetVehicleIdentifier() = TestVehicle();
    CLogData reread;
    RoundTrip(log, reread);
    EXPECT_EQ(DescribeLog(reread), before);
}

TEST_F(LogDataXmlTest, AnalogInputsTravelWithTheLog)
{
    CLogData log;
    log.GetVehicleIdentifier() = TestVehicle();
    CAnalogInput input;
    input.id = 1;
    input.address = CAnalogInput::AddressOf(1);
    input.name = "Fuel pressure";
    input.units = "psi";
    input.high = 100.0f;
    input.channel = 2;
    log.GetAnalogInputs().push_back(input);
    // The input's records have to exist before AddChannel looks up the analog address.
    g_PidRecordMgr.AddAnalogInputRecords(log.GetAnalogInputs());
    CAnalogAddress address;
    address.SetAddress32(CAnalogInput::AddressOf(1));
    CParamDescriptor* channel = AddChannel(log, "LEGACY", address, "Analog", {RawSample(0, 512, 2)});
    ASSERT_NE(channel->GetPidRecord(), nullptr);
    const std::string before = DescribeLog(log);

    CLogData reread;
    RoundTrip(log, reread);
    EXPECT_EQ(DescribeLog(reread), before);
    ASSERT_EQ(reread.GetAnalogInputs().size(), 1u);
    EXPECT_EQ(reread.GetAnalogInputs()[0].name, "Fuel pressure");
    // The channel's units come from the analog input read with the log, not from the writer's
    // records.
    EXPECT_EQ(reread.GetChannel(0)->GetUnits(), "psi");
}

// A plain test without the fixture's records, covering lookup by kind and module, seeking and
// RemoveAll.
TEST(LogData, FindsChannelsByAddressKindAndModule)
{
    CLogData log;
    CPidAddress pcm, tcm, unnamed;
    pcm.SetAddress64(4660);
    pcm.SetModule("PCM");
    tcm.SetAddress64(4660);
    tcm.SetModule("TCM");
    unnamed.SetAddress64(4660);
    CSpamPidAddress spammed;
    spammed.SetAddress64(4660);
    spammed.SetModule("PCM");
    CParamDescriptor* pcmChannel = log.FindOrAddParam(pcm);
    CParamDescriptor* tcmChannel = log.FindOrAddParam(tcm);
    CParamDescriptor* spammedChannel = log.FindOrAddParam(spammed);
    EXPECT_NE(pcmChannel, tcmChannel);
    EXPECT_NE(pcmChannel, spammedChannel);
    EXPECT_EQ(log.FindOrAddParam(pcm), pcmChannel);
    EXPECT_EQ(log.FindParam(unnamed), pcmChannel) << "an address without module finds the first of its kind";
    EXPECT_EQ(log.FindParamByKey(CParamAddressKey(&tcm)), tcmChannel);
    EXPECT_EQ(log.GetChannelCount(), 3);
    EXPECT_TRUE(log.GetBusChannels().empty()) << "a new channel joins no bus";
    EXPECT_FALSE(log.HasSamples());

    pcmChannel->AppendSample(RawSample(100, 1, 1));
    pcmChannel->AppendSample(RawSample(200, 2, 1));
    EXPECT_TRUE(log.HasSamples());
    // The seek result and current index are checked against the two samples at 100 and 200.
    EXPECT_EQ(log.SeekToTime(190), 3);
    EXPECT_EQ(pcmChannel->GetCurrentIndex(), 1);

    log.SetNotes("kept");
    // RemoveAll drops channels for a new recording but keeps the notes.
    log.RemoveAll();
    EXPECT_EQ(log.GetChannelCount(), 0);
    EXPECT_EQ(log.GetNotes(), "kept") << "a new recording keeps the notes";
}

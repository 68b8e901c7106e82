/*
 * Checks how CAnalogInputVector reads analog_inputs XML into CAnalogInput entries and writes them
 * back. Each test parses text into a CXmlDom and hands its root element to ReadFromXml. It then
 * checks the entries and the log lines written during the read. The round trip writes with
 * WriteAsXml, serialises the DOM and parses the text again.
 */
#include "data/AnalogInputVector.h"
#include "TestSupport.h"
#include "xml/XmlDom.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <tinyxml.h>

TEST(AnalogInput, AddressesFollowTheAnalogRule)
{
    // The address counts down from 0x4FFFFFFE by the id, so id 3 gives 0x4FFFFFFE - 3 =
    // 0x4FFFFFFB.
    EXPECT_EQ(CAnalogInput::AddressOf(0), 0x4FFFFFFEu);
    EXPECT_EQ(CAnalogInput::AddressOf(3), 0x4FFFFFFBu);
}

TEST(AnalogInputVector, ReadsEveryInputAndMarksIncompleteOnes)
{
    // Of the four inputs, the one with id 'x' is dropped, while the one without units is kept but
    // marked incomplete.
    const CXmlDom dom("<analog_inputs>"
                      "<input id='0' name='Wideband' units='AFR' high='20' low='10' channel='2'/>"
                      "<input id='3' name='Boost' units='psi' high='45.5' low='-14.7'/>"
                      "<input id='x' name='skipped' units='V'/>"
                      "<input id='5' name='No units'/>"
                      "</analog_inputs>");
    CapturedLog log;
    CAnalogInputVector inputs;
    ASSERT_TRUE(inputs.ReadFromXml(dom.RootElement()));
    ASSERT_EQ(inputs.size(), 3u);

    EXPECT_EQ(inputs[0].id, 0);
    EXPECT_EQ(inputs[0].address, 0x4FFFFFFEu);
    EXPECT_EQ(inputs[0].channel, 2);
    EXPECT_EQ(inputs[0].module, "Analog");
    EXPECT_FLOAT_EQ(inputs[0].high, 20.0f);

    EXPECT_EQ(inputs[1].address, 0x4FFFFFFBu);
    EXPECT_EQ(inputs[1].channel, -1) << "no channel given";
    EXPECT_FLOAT_EQ(inputs[1].low, -14.7f);

    // The incomplete input gets id -1 and UNKNOWN as its name and units, yet its address still
    // comes from the id 5 it was written with.
    EXPECT_EQ(inputs[2].id, -1);
    EXPECT_EQ(inputs[2].name, "UNKNOWN");
    EXPECT_EQ(inputs[2].units, "UNKNOWN");
    EXPECT_EQ(inputs[2].address, CAnalogInput::AddressOf(5)) << "the address of the id as read";

    const auto lines = log.Lines();
    // The log must hold exactly three lines: one when the tag is found, one warning naming the
    // incomplete input, and a closing count with the vector's address.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("CAnalogInputVector::ReadFromXml, analog_input tag found"), std::string::npos);
    EXPECT_NE(lines[1].find("Warning: "), std::string::npos);
    EXPECT_NE(lines[1].find("No units"), std::string::npos);
    EXPECT_NE(lines[2].find(", 3 vector elements on object 0x"), std::string::npos);
}

// An end of the range that is no number, infinite or too large to scale is read as 0, and the
// log says which input it was.
TEST(AnalogInputVector, UnusableRangeEndsReadAsZero)
{
    struct Case
    {
        const char* high;
        const char* low;
        float readHigh;
        float readLow;
        bool warned;
    };
    // 1e15 is accepted at either sign while 2e15 is not, so the usable limit lies between them.
    // Only the bad end reads as 0, and the input keeps its name.
    const Case cases[] = {
        {"5", "-1.5", 5.0f, -1.5f, false},  {"1e15", "-1e15", 1e15f, -1e15f, false},
        {"nan", "1", 0.0f, 1.0f, true},     {"2", "-nan", 2.0f, 0.0f, true},
        {"inf", "0", 0.0f, 0.0f, true},     {"3", "-infinity", 3.0f, 0.0f, true},
        {"1e999", "0", 0.0f, 0.0f, true},   {"2e15", "0", 0.0f, 0.0f, true},
        {"0", "-3.4e38", 0.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("<analog_inputs><input id='2' name='Sensor' units='V' high='") + c.high +
                                 "' low='" + c.low + "'/></analog_inputs>";
        const CXmlDom dom(text);
        CapturedLog log;
        CAnalogInputVector inputs;
        ASSERT_TRUE(inputs.ReadFromXml(dom.RootElement())) << text;
        ASSERT_EQ(inputs.size(), 1u) << text;
        EXPECT_EQ(inputs[0].high, c.readHigh) << text;
        EXPECT_EQ(inputs[0].low, c.readLow) << text;
        EXPECT_EQ(inputs[0].name, "Sensor") << text;
        const auto lines = log.Lines();
        const bool warned = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("Warning: ") != std::string::npos && line.find("name=\"Sensor\"") != std::string::npos;
        });
        EXPECT_EQ(warned, c.warned) << text;
    }
}

TEST(AnalogInputVector, RefusesOtherElementsAndLeavesTheVectorAlone)
{
    CAnalogInputVector inputs;
    inputs.push_back(CAnalogInput());
    // A root with no input children, or a root with another name, returns false and leaves the
    // existing entry in place. A null element does the same.
    for (const char* text :
         {"<analog_inputs/>", "<analog_inputs><other/></analog_inputs>", "<inputs><input id='1'/></inputs>"}) {
        const CXmlDom dom(text);
        EXPECT_FALSE(inputs.ReadFromXml(dom.RootElement())) << text;
        EXPECT_EQ(inputs.size(), 1u) << text;
    }
    EXPECT_FALSE(inputs.ReadFromXml(nullptr));
}

TEST(AnalogInputVector, RoundTripsThroughXml)
{
    CAnalogInputVector inputs;
    CAnalogInput wideband;
    wideband.id = 1;
    wideband.address = CAnalogInput::AddressOf(1);
    wideband.name = "Wideband O2";
    wideband.units = "lambda";
    wideband.high = 1.3f;
    wideband.low = 0.1f;
    wideband.channel = 0;
    inputs.push_back(wideband);

    CXmlDom dom;
    // release() hands the raw element to the DOM, so the unique pointer no longer deletes it.
    dom.LinkEndChild(inputs.WriteAsXml().release());
    CXmlDom reread(dom.GetXml());
    CAnalogInputVector copy;
    ASSERT_TRUE(copy.ReadFromXml(reread.RootElement()));
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].name, "Wideband O2");
    EXPECT_EQ(copy[0].units, "lambda");
    // The float must come back bit for bit, while the written text stays short, as the low end's
    // "0.1" shows.
    EXPECT_EQ(copy[0].high, 1.3f) << "exactly the same float";
    EXPECT_EQ(copy[0].low, 0.1f);
    EXPECT_EQ(copy[0].channel, 0);
    EXPECT_EQ(reread.XPathString("//input/@low"), "0.1");

    CXmlDom empty;
    empty.LinkEndChild(CAnalogInputVector().WriteAsXml().release());
    // An empty vector still writes its analog_inputs element, just with no children.
    EXPECT_EQ(empty.GetXml(), "<analog_inputs />");
}

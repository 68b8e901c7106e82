#include "data/AnalogInputVector.h"
#include "TestSupport.h"
#include "xml/XmlDom.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

TEST(AnalogInput, AddressesFollowTheAnalogRule)
{
    EXPECT_EQ(CAnalogInput::AddressOf(0), 0x4FFFFFFEu);
    EXPECT_EQ(CAnalogInput::AddressOf(3), 0x4FFFFFFBu);
}

TEST(AnalogInputVector, ReadsEveryInputAndMarksIncompleteOnes)
{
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

    EXPECT_EQ(inputs[2].id, -1);
    EXPECT_EQ(inputs[2].name, "UNKNOWN");
    EXPECT_EQ(inputs[2].units, "UNKNOWN");
    EXPECT_EQ(inputs[2].address, CAnalogInput::AddressOf(5)) << "the address of the id as read";

    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("CAnalogInputVector::ReadFromXml, analog_input tag found"), std::string::npos);
    EXPECT_NE(lines[1].find("Warning: "), std::string::npos);
    EXPECT_NE(lines[1].find("No units"), std::string::npos);
    EXPECT_NE(lines[2].find(", 3 vector elements on object 0x"), std::string::npos);
}

TEST(AnalogInputVector, RefusesOtherElementsAndLeavesTheVectorAlone)
{
    CAnalogInputVector inputs;
    inputs.push_back(CAnalogInput());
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
    dom.LinkEndChild(inputs.WriteAsXml().release());
    CXmlDom reread(dom.GetXml());
    CAnalogInputVector copy;
    ASSERT_TRUE(copy.ReadFromXml(reread.RootElement()));
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].name, "Wideband O2");
    EXPECT_EQ(copy[0].units, "lambda");
    EXPECT_EQ(copy[0].high, 1.3f) << "exactly the same float";
    EXPECT_EQ(copy[0].low, 0.1f);
    EXPECT_EQ(copy[0].channel, 0);
    EXPECT_EQ(reread.XPathString("//input/@low"), "0.1");

    CXmlDom empty;
    empty.LinkEndChild(CAnalogInputVector().WriteAsXml().release());
    EXPECT_EQ(empty.GetXml(), "<analog_inputs />");
}

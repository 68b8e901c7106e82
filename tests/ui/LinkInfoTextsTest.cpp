/*
 * Checks the texts the tool, vehicle and trouble-code dialogs show, each built from a link reply
 * with every line ending in CRLF. ToolInfoText and VehicleInfoText take a parsed CXmlDom, while
 * DiagnosticsText takes the raw reply and parses it itself, so only it can say why a reply failed
 * to parse. A reply without the expected element gives a fixed fallback sentence.
 */
#include "app/LinkInfoTexts.h"
#include "xml/XmlDom.h"

#include <gtest/gtest.h>

#include <string>

TEST(LinkInfoTexts, TheToolDialogListsTheToolsIdentity)
{
    const struct
    {
        const char* xml;
        const char* text;
    } cases[] = {
        {"<response><ravl_version tool=\"Kelsa\" id=\"RV1\" type=\"gm_e40\" part=\"4100\" name=\"v.2r14\""
         " date=\"2026-09-30\" protocol=\"2.0\" rpc_xml_protocol=\"1.6\"/></response>",
         "Tool: Kelsa\r\nSerial: RV1\r\nType: gm_e40\r\nPart: 4100\r\nVersion: v.2r14\r\nDate: 2026-09-30\r\n"
         "Protocol: 2.0\r\nRPC Protocol: 1.6\r\n"},
        // A tool that does not name itself is the first tuner; missing attributes stay empty.
        {"<ravl_version part=\"4100\"/>",
         "Tool: Ravlin\r\nSerial: \r\nType: \r\nPart: 4100\r\nVersion: \r\nDate: \r\nProtocol: \r\nRPC Protocol: \r\n"},
        {"<response><other/></response>", "No information available."},
        {"", "No information available."},
    };
    // All rows share one assertion, so the reply is streamed into the failure message to name the
    // row that failed.
    for (const auto& c : cases)
        EXPECT_EQ(ToolInfoText(CXmlDom(c.xml)), c.text) << c.xml;
}

// Attribute names print with underscores as spaces, and an attribute with an empty value is left
// out. In the controller form each controller name stands on its own line before its calibrations;
// a calibration named (null) prints with an empty name, and one with no id is dropped.
TEST(LinkInfoTexts, TheVehicleDialogListsItsAttributesThenModulesOrControllers)
{
    const struct
    {
        const char* xml;
        const char* text;
    } cases[] = {
        {"<response><get_vehicle_id vin=\"1G1YY26U365112345\" transport_bus=\"CAN\" key_on=\"1\" empty=\"\"/>"
         "</response>",
         "vin: 1G1YY26U365112345\r\ntransport bus: CAN\r\nkey on: 1\r\n"},
        // Modules win over controllers; a module without a name or an id is left out.
        {"<get_vehicle_id vin=\"V\"><module name=\"PCM\" id=\"1234\"/><module name=\"TCM\"/>"
         "<ctlr name=\"E40\"/></get_vehicle_id>",
         "vin: V\r\nPCM: 1234\r\n"},
        {"<get_vehicle_id><ctlr name=\"E40\"><calibration name=\"OS\" id=\"12612345\"/>"
         "<calibration name=\"(null)\" id=\"999\"/><calibration name=\"none\"/></ctlr>"
         "<ctlr name=\"T42\"><calibration name=\"TCM\" id=\"42\"/></ctlr></get_vehicle_id>",
         "E40\r\nOS: 12612345\r\n: 999\r\nT42\r\nTCM: 42\r\n"},
        {"<response status=\"ok\"/>", "No information available."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VehicleInfoText(CXmlDom(c.xml)), c.text) << c.xml;
}

TEST(LinkInfoTexts, TheTroubleCodesDialogListsEveryCode)
{
    const struct
    {
        const char* reply;
        const char* text;
    } cases[] = {
        {"<response><diagnostics><trouble code=\"P0300\" name=\"Random misfire\"/>"
         "<trouble code=\"P0171\" name=\"System too lean\"/></diagnostics></response>",
         "P0300: Random misfire\r\nP0171: System too lean\r\n"},
        {"<response><diagnostics/></response>", "No diagnostics trouble codes were set."},
        {"<response/>", "No diagnostics trouble codes were set."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiagnosticsText(c.reply), c.text) << c.reply;

    // A reply that does not parse says why after the usual text.
    const std::string broken = DiagnosticsText("this is not XML <diagnostics");
    // rfind from position 0 can match only at the start, so this checks that the usual sentence
    // and its CRLF come first.
    EXPECT_EQ(broken.rfind("No diagnostics trouble codes were set.\r\n", 0), 0u) << broken;
    // Something must follow that prefix, the reason the parse failed, whatever its wording.
    EXPECT_GT(broken.size(), std::string("No diagnostics trouble codes were set.\r\n").size()) << broken;
}

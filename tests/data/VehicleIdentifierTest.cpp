/*
 * Tests of the VIN decoder and the vehicle identifier that fills in what is known of a vehicle.
 * The VIN tests decode a text into a make index, a model year and a manufacturer. The identifier
 * tests turn a controller type, bus, model year and VIN into set names and a default dashboard
 * file, parse tool part numbers, and format years and descriptions. They also take a VIN
 * database's answer through a fake, fill missing fields from a second identifier and round-trip
 * the identifier through XML. CapturedLog collects the lines logged while it lives, so tests that
 * expect warnings count them.
 */
#include "data/VehicleIdentifier.h"
#include "TestSupport.h"
#include "data/VinDatabase.h"
#include "xml/XmlDom.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

namespace {

// Answers every query with the year, make and model set on it and records the VIN it was asked
// for; open drives IsOpen so a test can close it between calls.
class FakeVinDatabase : public IVinDatabase
{
public:
    bool IsOpen() const override { return open; }
    bool DecodeVin(const std::string& vin, std::string& y, std::string& mk, std::string& md) override
    {
        askedFor = vin;
        y = year;
        mk = make;
        md = model;
        // Success hangs on the year alone, so an empty year plays a VIN the database does not
        // know.
        return !year.empty();
    }
    bool open = true;
    std::string year, make, model, askedFor;
};

} // namespace

TEST(Vin, DecodesMakeAndModelYear)
{
    struct Case
    {
        const char* vin;
        int makeIndex;
        int year;
        int manufacturer;
    };
    // A make index of -1 means no row matched and a year of 0 means the tenth character is no year
    // code. In "1G1ZD5ST49F000000" the seventh character 'S' is a letter, so the '9' in position
    // ten reads as 2039 instead of 2009.
    const Case cases[] = {
        {"1G1YY22G965100000", 1, 2006, 2}, // the two-character row "1G" comes before "1G1"
        {"2G1WB58K279100000", 2, 2007, 2},
        {"1FTFW1ET5DFA00000", 0, 2013, 1},
        {"1C4RJFAG0FC000000", 55, 2015, 3},
        {"2C3CDXCT5PH000000", 56, 2023, 4},
        {"WBAPH5C55BA000000", 47, 2011, 0},
        {"1G1JC5240R7000000", 1, 1994, 2}, // digit in position 7: the 1980-2009 cycle
        {"1G1ZD5ST4RF000000", 1, 2024, 2}, // letter in position 7: R is 2024
        {"1GCUYDED9SZ000000", 1, 2025, 2},
        {"3GCUKREC1AG000000", 19, 2010, 2},
        {"1G1ZD5ST49F000000", 1, 2039, 2},
        {"ZZZZZZZZZZZZZZZZZ", -1, 0, 0},
        {"1G1YY22G9Z5100000", 1, 0, 2}, // no year code: not a valid VIN
    };
    for (const Case& c : cases) {
        const CVin vin(c.vin);
        EXPECT_EQ(vin.GetMakeIndex(), c.makeIndex) << c.vin;
        EXPECT_EQ(vin.GetYear(), c.year) << c.vin;
        // Validity is checked against the year alone, so the unmatched make of the ZZZ row is
        // invalid only because its year is 0.
        EXPECT_EQ(vin.IsValid(), c.year != 0) << c.vin;
        EXPECT_EQ(vin.GetManufacturer(), c.manufacturer) << c.vin;
        EXPECT_EQ(vin.GetText(), c.vin);
    }
}

TEST(Vin, ShortOrPlaceholderTextsLeaveTheVinUnavailable)
{
    // "1G1YY22G96" has ten characters, short of a VIN's seventeen, so it is replaced by the
    // placeholder just as the empty text is.
    for (const char* text : {"", "1G1YY22G96", "VIN Unavailable"}) {
        const CVin vin(text);
        EXPECT_EQ(vin.GetText(), "VIN Unavailable") << text;
        EXPECT_FALSE(vin.IsValid()) << text;
        EXPECT_EQ(vin.GetMakeIndex(), -1) << text;
        EXPECT_EQ(vin.GetYearText(), "") << text;
    }
}

TEST(VehicleIdentifier, SetNamesAndDefaultDashboardFollowTheController)
{
    struct Case
    {
        int ecuType;
        int bus;
        double year;
        const char* vin;
        const char* sets[4];
        const char* dashboard;
    };
    // Rows give controller type, bus, model year and VIN, then the four set names by kind and the
    // dashboard, where an empty name means none. The three ECU 6 rows on bus 0 pick DCX_VAR11 for
    // 2009, DCX_VAR08 for 2010 and DCX_VAR11 for 2012. The two ECU 9 rows share a year and differ
    // only in VIN, yet name different dashboards.
    const Case cases[] = {
        {0, 0, 2006, "", {"GM_GENERAL", "", "", "SAE"}, "Default_GM.dsh"},
        {3, 3, 2001, "", {"GM_GENERAL", "", "", "SAE"}, "Default_GM.dsh"},
        {5, 5, 2006, "", {"GM_GENERAL", "GM_DIESEL", "GM_DIESEL", "SAE"}, "Default_GM.dsh"},
        {6, 2, 2006, "", {"DCX_NGC_33", "", "", "SAE"}, "Default_DCX.dsh"},
        {6, 0, 2009, "1C3LC46Bf9N000000", {"DCX_VAR11", "", "", "SAE"}, "Default_DCX_07.dsh"},
        {6, 0, 2010, "1C3LC46BfAN000000", {"DCX_VAR08", "", "", "SAE"}, "Default_DCX_07.dsh"},
        {6, 0, 2012, "", {"DCX_VAR11", "", "", "SAE"}, "Default_DCX_07.dsh"},
        {9, 0, 2005, "1B3ES56C55D000000", {"DCX_VAR08", "", "", "SAE"}, "Default_DCX.dsh"},
        {9, 0, 2005, "1B3AS66S75D000000", {"DCX_VAR08", "", "", "SAE"}, "DCX_SRT4_WasteGate.dsh"},
        {7, 5, 2004, "", {"CUMMINS", "CUMMINS", "CUMMINS", "SAE"}, "Default_Cummins.dsh"},
        {8, 0, 2008, "", {"DCX_VAR05", "DCX_VAR05", "DCX_VAR05", "SAE"}, "Default_Cummins_CAN.dsh"},
        {10, 5, 2006, "", {"CUMMINS", "", "", "SAE"}, ""},
        {10, 5, 2007, "", {"DCX_VAR05", "", "", "SAE"}, ""},
        {14, 0, 2005, "", {"FORD_GENERAL", "FORD_64_TURBO", "FORD_60_DIESEL", "SAE"}, "Default_Ford.dsh"},
        {16, 5, 2005, "", {"FORD_GENERAL", "FORD_64_TURBO", "FORD_60_DIESEL", "SAE"}, ""},
        {17, 2, 2003, "", {"FORD_GENERAL", "", "", "SAE"}, "Default_Ford.dsh"},
        {21, 0, 2010, "", {"", "", "", "SAE"}, ""},
    };
    for (const Case& c : cases) {
        CVehicleIdentifier vehicle;
        vehicle.SetEcuType(c.ecuType);
        vehicle.SetBus(c.bus);
        vehicle.SetModelYear(c.year);
        // The VIN is changed in place through GetVin, which the later tests rely on too.
        vehicle.GetVin().SetText(c.vin);
        for (int kind = 0; kind < 4; ++kind)
            EXPECT_EQ(vehicle.GetSetName(kind), c.sets[kind]) << "ECU " << c.ecuType << " kind " << kind;
        EXPECT_EQ(vehicle.GetDefaultDashBoardFileName(), c.dashboard) << "ECU " << c.ecuType;
    }
}

TEST(VehicleIdentifier, UnknownControllersAreLogged)
{
    // Exactly two lines are expected, one from each call below. ECU 16 has sets but no dashboard,
    // while ECU 30 has neither.
    CapturedLog log;
    CVehicleIdentifier vehicle;
    vehicle.SetEcuType(16);
    EXPECT_EQ(vehicle.GetDefaultDashBoardFileName(), "");
    vehicle.SetEcuType(30);
    EXPECT_EQ(vehicle.GetSetName(0), "");
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("CVehicleIdentifier::GetDefaultDashBoardFileName, Unknown or unhandled ECU"),
              std::string::npos);
    EXPECT_NE(lines[1].find("CVehicleIdentifier::GetSetName, Unknown or unhandled ECU"), std::string::npos);
}

TEST(VehicleIdentifier, PartNumbersFindTheControllerAndBus)
{
    struct Case
    {
        const char* text;
        bool found;
        const char* partNumber;
        int ecuType, subType, bus, manufacturer;
        const char* warning;
    };
    // The part number is cut out of the text. "PN-4202-B" yields "4202", and an unknown text still
    // keeps four characters, such as "1234" of "AB12345". The controller fields are then -1 and
    // the manufacturer 0. "R41" has three characters, too few, so its part number stays empty
    // under its own warning.
    const Case cases[] = {
        {"R4100", true, "R4100", 0, 7, 1, 2, nullptr},
        {"4303", true, "4303", 14, 1, 1, 1, nullptr},
        {"PN-4202-B", true, "4202", 7, 1, 5, 4, nullptr},
        {"AB12345", false, "1234", -1, -1, -1, 0, "Unknown tool part number: AB12345"},
        {"ABCDEFG", false, "DEFG", -1, -1, -1, 0, "Unknown tool part number: ABCDEFG"},
        {"R41", false, "", -1, -1, -1, 0, "Blank or short tool part number: R41"},
    };
    for (const Case& c : cases) {
        // A log for each case keeps one case's warning out of the next case's count.
        CapturedLog log;
        CVehicleIdentifier vehicle;
        EXPECT_EQ(vehicle.ParsePartNum(c.text), c.found) << c.text;
        EXPECT_EQ(vehicle.GetPartNumber(), c.partNumber) << c.text;
        EXPECT_EQ(vehicle.GetEcuType(), c.ecuType) << c.text;
        EXPECT_EQ(vehicle.GetSubType(), c.subType) << c.text;
        EXPECT_EQ(vehicle.GetBus(), c.bus) << c.text;
        EXPECT_EQ(vehicle.GetManufacturer(), c.manufacturer) << c.text;
        EXPECT_EQ(vehicle.IsValid(), c.found) << c.text;
        const auto lines = log.Lines();
        if (c.warning) {
            ASSERT_EQ(lines.size(), 1u) << c.text;
            EXPECT_NE(lines[0].find(std::string("Warning: ")), std::string::npos);
            EXPECT_NE(lines[0].find(std::string("CVehicleIdentifier::ParsePartNum, ") + c.warning), std::string::npos)
                << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << c.text;
        }
    }
}

TEST(VehicleIdentifier, YearsAndDescriptions)
{
    struct Case
    {
        const char* text;
        double year;
        const char* yearText;
    };
    // Only a four-digit year is taken: "99" and "3001" leave 0, while the whitespace around "2005"
    // is trimmed. A set year is written with one decimal, and a year of 0 with no VIN gives an
    // empty text.
    for (const Case& c : {Case{"2006", 2006.0, "2006.0"}, Case{"99", 0.0, ""}, Case{"\n\t2005\n\t ", 2005.0, "2005.0"},
                          Case{"3001", 0.0, ""}, Case{"abc", 0.0, ""}}) {
        CVehicleIdentifier vehicle;
        vehicle.SetYear(c.text);
        EXPECT_DOUBLE_EQ(vehicle.GetModelYear(), c.year) << c.text;
        EXPECT_EQ(vehicle.GetYearText(), c.yearText) << c.text;
    }

    CVehicleIdentifier vehicle;
    vehicle.SetYear("2005");
    vehicle.SetManufacturer(2);
    EXPECT_EQ(vehicle.GetShortDescription(), "2005.0 GM");
    vehicle.SetModel("Silverado");
    vehicle.SetCalId("12612384");
    // The two empty fields between the model and the calibration id leave the doubled spaces in
    // the expected text.
    EXPECT_EQ(vehicle.GetDescription(), "2005.0 - GM - Silverado -  -  : CALID = 12612384");

    CVehicleIdentifier withVinYear;
    withVinYear.GetVin().SetText("1G1YY22G965100000");
    // With no model year the VIN's year is used, and it is written without a decimal.
    EXPECT_EQ(withVinYear.GetYearText(), "2006") << "the VIN's year when no model year is set";
}

TEST(VehicleIdentifier, VinOrCalIdNamesTheVehicle)
{
    CVehicleIdentifier vehicle;
    // The VIN is preferred, then the calibration id, then the fixed "NO_CALID" when neither is
    // set.
    EXPECT_EQ(vehicle.GetVinOrCalId(), "NO_CALID");
    vehicle.SetCalId("12612384");
    EXPECT_EQ(vehicle.GetVinOrCalId(), "12612384");
    vehicle.GetVin().SetText("1G1YY22G965100000");
    EXPECT_EQ(vehicle.GetVinOrCalId(), "1G1YY22G965100000");
}

TEST(VehicleIdentifier, DecodeVinTakesTheDatabaseAnswer)
{
    FakeVinDatabase database;
    database.year = "2006";
    database.make = "Chevrolet Truck";
    database.model = "Silverado";

    CVehicleIdentifier vehicle;
    vehicle.GetVin().SetText("1GCEK19T06E123456");
    CapturedLog log;
    // The database's make "Chevrolet Truck" is cut to "Chevrolet" and the manufacturer taken from
    // the VIN, and that make text costs one log line.
    EXPECT_TRUE(vehicle.DecodeVin(0, database));
    EXPECT_EQ(database.askedFor, "1GCEK19T06E123456");
    EXPECT_DOUBLE_EQ(vehicle.GetModelYear(), 2006.0);
    EXPECT_EQ(vehicle.GetManufacturer(), 2) << "the VIN's maker when the make text is no manufacturer name";
    EXPECT_EQ(vehicle.GetMake(), "Chevrolet");
    EXPECT_EQ(vehicle.GetModel(), "Silverado");
    EXPECT_EQ(log.Lines().size(), 1u) << "the unknown manufacturer text is logged";

    CVehicleIdentifier closedDatabase;
    closedDatabase.GetVin().SetText("1GCEK19T06E123456");
    // With the database closed the call still succeeds on the VIN's own year, but no model is
    // filled.
    database.open = false;
    EXPECT_TRUE(closedDatabase.DecodeVin(0, database));
    EXPECT_DOUBLE_EQ(closedDatabase.GetModelYear(), 2006.0) << "the VIN's own year";
    EXPECT_EQ(closedDatabase.GetModel(), "");

    CVehicleIdentifier unknownMaker;
    unknownMaker.GetVin().SetText("WBAPH5C55BA000000");
    // This VIN decodes to manufacturer 0, and with the database still closed the call fails when
    // the first argument is 0 and succeeds when it is 1.
    EXPECT_FALSE(unknownMaker.DecodeVin(0, database));
    EXPECT_TRUE(unknownMaker.DecodeVin(1, database));

    CVehicleIdentifier noVin;
    // With no VIN set the call fails whatever the database holds.
    EXPECT_FALSE(noVin.DecodeVin(2, database));
}

TEST(VehicleIdentifier, FillMissingFromKeepsWhatIsKnown)
{
    CVehicleIdentifier known;
    // Part number "4300" gives this identifier bus 1, which the fill is expected to copy.
    known.ParsePartNum("4300");
    known.SetModel("F-150");
    known.SetCalId("ABC");
    known.GetVin().SetText("1FTFW1ET5DFA00000");
    known.SetModelYear(2013);

    CVehicleIdentifier partial;
    partial.SetModel("Mustang");
    partial.SetEcuType(12);
    // Fields already set, the model and the controller, stay as they are, while empty ones are
    // taken from known except the model year. The two identifiers are then not the same type.
    EXPECT_TRUE(partial.FillMissingFrom(known));
    EXPECT_EQ(partial.GetModel(), "Mustang");
    EXPECT_EQ(partial.GetCalId(), "ABC");
    EXPECT_EQ(partial.GetEcuType(), 12) << "a set controller is kept";
    EXPECT_EQ(partial.GetBus(), 1);
    EXPECT_EQ(partial.GetVin().GetText(), "1FTFW1ET5DFA00000");
    EXPECT_DOUBLE_EQ(partial.GetModelYear(), 0.0) << "the model year is not copied";
    EXPECT_FALSE(partial.IsSameType(known));
}

TEST(VehicleIdentifier, VehicleIdentRoundTrips)
{
    CVehicleIdentifier vehicle;
    vehicle.ParsePartNum("4102");
    vehicle.SetYear("2007");
    vehicle.SetMake("Chevrolet");
    // The quotes, ampersand and angle brackets must survive escaping, since the descriptions are
    // compared after the reread.
    vehicle.SetModel("Corvette \"Z06\" & <co>");
    vehicle.SetType("Coupe");
    vehicle.SetSubTypeText("LS7");
    vehicle.SetCalId("12612384");
    vehicle.GetVin().SetText("1G1YY26E375100000");

    CXmlDom dom;
    // LinkEndChild takes ownership of the released element, so the DOM frees it.
    dom.LinkEndChild(vehicle.WriteAsXml().release());
    const std::string text = dom.GetXml();
    CXmlDom reread;
    ASSERT_TRUE(reread.SetXml(text));
    CVehicleIdentifier copy;
    ASSERT_TRUE(copy.ReadFromXml(reread.RootElement()));
    EXPECT_EQ(copy.GetDescription(), vehicle.GetDescription());
    EXPECT_EQ(copy.GetShortDescription(), vehicle.GetShortDescription());
    EXPECT_TRUE(copy.IsSameType(vehicle));
    EXPECT_EQ(copy.GetPartNumber(), "4102");
    EXPECT_EQ(copy.GetVin().GetText(), "1G1YY26E375100000");
    // The manufacturer is written by its name, not its number, and the year with one decimal.
    EXPECT_EQ(reread.XPathString("//vehicle_ident/@manufacturer"), "GM");
    EXPECT_EQ(reread.XPathString("//vehicle_ident/@year"), "2007.0");

    // A root element named other than vehicle_ident is refused, as is a null element.
    const CXmlDom other("<vehicle manufacturer='GM'/>");
    EXPECT_FALSE(copy.ReadFromXml(other.RootElement()));
    EXPECT_FALSE(copy.ReadFromXml(nullptr));
}

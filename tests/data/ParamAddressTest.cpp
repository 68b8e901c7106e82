/*
 * Tests the parameter-address classes and their factory. Each kind is made from a type code, a
 * read type, a raw address or a param XML element, then written back to XML and read again.
 * Further tests cover fallback on a bound CPidRecord while the address is unset, and how
 * SetAddress32 keeps class bits in the upper word. They also cover copying, comparison and reset,
 * how the attribute name chooses the class and how its decimal text is parsed, uid round trips,
 * CParamAddressKey order and matching, and the copies LiveParamEntry owns.
 */
#include "data/AnalogAddress.h"
#include "data/DmrAddress.h"
#include "data/LiveParamEntry.h"
#include "data/OrxSensorAddress.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamAddressKey.h"
#include "data/PidAddress.h"
#include "data/PidRecord.h"
#include "xml/XmlDom.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

const CParamAddressFactory& Factory()
{
    return GetParamAddressFactory();
}

std::unique_ptr<CParamAddressBase> FromXml(const std::string& xml)
{
    const CXmlDom dom(xml);
    return Factory().CreateFromXml(dom.RootElement());
}

std::string Attribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "<none>";
}

CPidRecord BoundRecord()
{
    CPidRecord record;
    record.SetParamAddr(0x0C);
    record.SetModuleName("PCM");
    record.SetDescription("Engine speed");
    record.SetAcronym("RPM");
    record.SetSetName("COMMON");
    return record;
}

} // namespace

TEST(ParamAddressTest, EveryKindRoundTripsThroughItsParamElement)
{
    // readBackType differs from typeCode where the XML form loses the class. Extended DMR shares
    // dmr_address with DMR, so it reads back as type 4 and IsEqual then fails.
    struct Kind
    {
        const char* what;
        uint32_t typeCode;
        const char* readType; // none: no read type makes this class
        bool fromRawAddress; // the raw address alone tells the class
        const char* attribute;
        uint64_t address;
        const char* written;
        uint32_t readBackType;
    };
    // Written text is unsigned decimal. Bit 63 gives 9223372041149743106, the unset PID gives all
    // ones, and analog 0x4FFFFFFE is written as 268435454, which is 0x0FFFFFFE without its
    // 0x40000000 bit.
    const Kind kinds[] = {
        {"synthesized", 1, "SYNTH", true, "cpid_address", 0x00010005, "65541", 1},
        {"PID", 2, "pid", true, "pid_address", 0x0C, "12", 2},
        {"DMR", 4, "DMR", true, "dmr_address", 0x8F000000, "2399141888", 4},
        {"extended DMR", 8, nullptr, true, "dmr_address", 0x80001234, "2147488308", 4},
        {"sensor", 16, "Sensor", true, "sensor_address", 0x0000000300000010, "12884901904", 16},
        {"sensor with bit 63", 16, "SENSOR", true, "sensor_address", 0x8000000100000002, "9223372041149743106", 16},
        {"unset PID", 2, "PID", false, "pid_address", CParamAddressBase::kUnsetAddress, "18446744073709551615", 2},
        {"SPAMMED PID", 32, "SPAMMED", false, "spid_address", 0x2A, "42", 32},
        {"analog input", 64, nullptr, true, "analog_input", 0x4FFFFFFE, "268435454", 64},
    };
    // Keyed by every set address, so each read-back address must find its own kind, the extended
    // DMR included despite its changed type. The unset PID is skipped, which leaves 8 of the 9
    // kinds.
    std::map<CParamAddressKey, std::string> channels;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        std::unique_ptr<CParamAddressBase> made = Factory().Create(kind.typeCode);
        ASSERT_TRUE(made);
        made->SetAddress64(kind.address);
        made->SetName("Channel");
        EXPECT_EQ(made->GetType(), kind.typeCode);
        EXPECT_STREQ(made->GetElementName(), kind.attribute);
        if (kind.readType) {
            EXPECT_EQ(Factory().CreateFromReadType(kind.readType)->GetType(), kind.typeCode);
        }
        if (kind.fromRawAddress) {
            EXPECT_EQ(Factory().CreateFromAddress(kind.address)->GetType(), kind.typeCode);
        }
        if (!made->IsUnset())
            channels[CParamAddressKey(made.get())] = kind.what;

        const std::unique_ptr<TiXmlElement> element = made->WriteAsXml();
        EXPECT_EQ(element->ValueStr(), "param");
        EXPECT_EQ(Attribute(*element, kind.attribute), kind.written);
        const std::unique_ptr<CParamAddressBase> back = Factory().CreateFromXml(element.get());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetType(), kind.readBackType);
        EXPECT_EQ(back->GetAddress64(), made->GetAddress64());
        EXPECT_EQ(back->IsEqual(*made), kind.readBackType == kind.typeCode);
        EXPECT_EQ(back->IsNotEqual(*made), kind.readBackType != kind.typeCode);
        // Analog inputs come back without a name; every other kind keeps it through XML.
        EXPECT_EQ(back->GetName(), kind.typeCode == kAnalogAddressType ? "" : "Channel");
        EXPECT_TRUE(made->Clone()->IsEqual(*made));
        if (!made->IsUnset()) {
            const auto found = channels.find(CParamAddressKey(back.get()));
            ASSERT_NE(found, channels.end());
            EXPECT_EQ(found->second, kind.what);
        }
    }
    EXPECT_EQ(channels.size(), 8u);
}

TEST(ParamAddressTest, UnsetAddressesFallBackOnTheBoundRecord)
{
    CPidRecord record = BoundRecord();
    CPidAddress address;
    EXPECT_TRUE(address.IsUnset());
    EXPECT_EQ(address.GetAddress64(), 0xFFFFFFFFFFFFFFFFu);
    EXPECT_EQ(address.GetAddress32(), 0xFFFFFFFFu);
    EXPECT_EQ(address.GetName(), "");
    EXPECT_EQ(address.GetAcronym(), "");

    // Binding the record supplies address, module, names and set while the own address stays
    // unset, as GetRawAddress32 still returning 0xFFFFFFFF shows.
    address.SetPidRecord(&record);
    EXPECT_EQ(address.GetAddress64(), 0x0Cu);
    EXPECT_EQ(address.GetAddress32(), 0x0Cu);
    EXPECT_EQ(address.GetRawAddress32(), 0xFFFFFFFFu);
    EXPECT_EQ(address.GetModule(), "PCM");
    EXPECT_EQ(address.GetName(), "Engine speed");
    EXPECT_EQ(address.GetAcronym(), "RPM");
    EXPECT_EQ(address.GetSetName(), "COMMON");

    // Own values set later take precedence over the record's.
    address.SetModule("TCM");
    address.SetName("Speed");
    EXPECT_EQ(address.GetModule(), "TCM");
    EXPECT_EQ(address.GetName(), "Speed");

    // The element combines the record's address, acronym and set with the own name "Speed", and it
    // writes no module attribute.
    const std::unique_ptr<TiXmlElement> element = address.WriteAsXml();
    EXPECT_EQ(NodeToString(element.get()),
              "<param pid_address=\"12\" name=\"Speed\" acronym=\"RPM\" setname=\"COMMON\" />");
}

TEST(ParamAddressTest, LowWordsCarryTheirClassBits)
{
    struct Case
    {
        uint32_t typeCode;
        uint64_t before;
        uint64_t after;
    };
    // SetAddress32 replaces the low word and adds the class bit. 0x1234 becomes 0x80001234 for DMR
    // and 0x40001234 for analog, while a sensor keeps its upper word of 7.
    const Case cases[] = {
        {kPidAddressType, CParamAddressBase::kUnsetAddress, 0x0000000000001234},
        {kDmrAddressType, CParamAddressBase::kUnsetAddress, 0x0000000080001234},
        {kAnalogAddressType, CParamAddressBase::kUnsetAddress, 0x0000000040001234},
        {kSensorAddressType, 0x0000000700000001, 0x0000000700001234},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CParamAddressBase> address = Factory().Create(c.typeCode);
        if (c.before != CParamAddressBase::kUnsetAddress)
            address->SetAddress64(c.before);
        address->SetAddress32(0x1234);
        EXPECT_EQ(address->GetAddress64(), c.after) << c.typeCode;
    }
    CAnalogAddress analog;
    EXPECT_EQ(analog.GetModule(), "Analog");
    // SetAddress64 also sets the analog bit: 0x0FFFFFFE becomes 0x4FFFFFFE.
    analog.SetAddress64(0x0FFFFFFE);
    EXPECT_EQ(analog.GetAddress64(), 0x4FFFFFFEu);
}

TEST(ParamAddressTest, CopyCompareAndReset)
{
    CDmrAddress dmr(CDmrAddress::Extended);
    dmr.SetAddress64(0x80000010);
    CPidAddress pid;
    pid.SetAddress64(0x10);
    pid.SetName("Other");
    // Copying from a PID leaves this DMR's address at 0x80000010 and its own name empty.
    dmr.Copy(pid);
    EXPECT_EQ(dmr.GetAddress64(), 0x80000010u);
    EXPECT_EQ(dmr.GetOwnName(), "");
    CDmrAddress standard;
    // Assignment carries the extended type into an object built as standard.
    standard = dmr;
    EXPECT_EQ(standard.GetType(), kExtendedDmrAddressType);
    EXPECT_EQ(standard.GetAddress64(), 0x80000010u);

    COrxSensorAddress sensor;
    sensor.SetAddress64(0x10);
    // The same address in different classes compares unequal from either side.
    EXPECT_FALSE(sensor.IsEqual(pid));
    EXPECT_FALSE(pid.IsEqual(sensor));
    CPidAddress high;
    high.SetAddress64(0x8000000000000000u);
    // Order follows the unsigned 64-bit address: 0x8000000000000000 is greater than 0x10.
    EXPECT_TRUE(high.IsGreater(pid));
    EXPECT_TRUE(pid.IsLess(high));
    EXPECT_FALSE(pid.IsLess(pid));

    sensor.SetModule("ORX");
    sensor.SetName("Boost");
    // Reset of a sensor yields 0x00000000FFFFFFFF, not the all-ones unset value. It clears the
    // module but keeps the name.
    sensor.Reset();
    EXPECT_EQ(sensor.GetAddress64(), 0x00000000FFFFFFFFu);
    EXPECT_EQ(sensor.GetModule(), "");
    EXPECT_EQ(sensor.GetName(), "Boost");
    pid.Reset();
    EXPECT_TRUE(pid.IsUnset());
}

TEST(ParamAddressTest, ParamElementsChooseTheirClassByAttribute)
{
    // The element name is case-sensitive, and an element without a known address attribute yields
    // no address.
    EXPECT_FALSE(FromXml("<Param pid_address='12'/>"));
    EXPECT_FALSE(FromXml("<param address='12'/>"));

    // With both attributes present, pid_address chooses the class and the address.
    const auto pid = FromXml("<param dmr_address='5' pid_address='12' name='Speed'/>");
    ASSERT_TRUE(pid);
    EXPECT_EQ(pid->GetType(), kPidAddressType);
    EXPECT_EQ(pid->GetAddress64(), 12u);
    EXPECT_EQ(pid->GetName(), "Speed");

    struct Case
    {
        const char* text;
        uint64_t address;
    };
    // Address text is decimal, may have leading spaces and must fit 64 bits. Negative values wrap
    // to their two's complement, so "-1" gives all ones, the same value as unset.
    const Case cases[] = {
        {"0x0C", CParamAddressBase::kUnsetAddress}, // decimal only
        {"12a", CParamAddressBase::kUnsetAddress},
        {"", CParamAddressBase::kUnsetAddress},
        {"18446744073709551616", CParamAddressBase::kUnsetAddress}, // beyond 64 bits
        {" 42", 42},
        {"-1", CParamAddressBase::kUnsetAddress},
        {"-2147478988", 0xFFFFFFFF80001234u}, // DMR address as vehicle files write it
        {"18446744073709551614", 0xFFFFFFFFFFFFFFFEu},
    };
    for (const Case& c : cases) {
        const auto address = FromXml(std::string("<param pid_address='") + c.text + "'/>");
        ASSERT_TRUE(address);
        EXPECT_EQ(address->GetAddress64(), c.address) << c.text;
    }
    // GetAddress32 keeps just the low word of the wrapped value.
    EXPECT_EQ(FromXml("<param dmr_address='-2147478988'/>")->GetAddress32(), 0x80001234u);
}

TEST(ParamAddressTest, AnalogInputsReadWithoutNameAndWriteWithoutTheAnalogBit)
{
    const auto analog = FromXml("<param analog_input='268435454' name='Input 1'/>");
    ASSERT_TRUE(analog);
    EXPECT_EQ(analog->GetType(), kAnalogAddressType);
    EXPECT_EQ(analog->GetAddress64(), 0x4FFFFFFEu);
    EXPECT_EQ(analog->GetName(), "");
    EXPECT_EQ(NodeToString(analog->WriteAsXml().get()), "<param analog_input=\"268435454\" name=\"\" acronym=\"\" />");
    // Unreadable text gives 0x4FFFFFFF, keeping the analog bit.
    EXPECT_EQ(FromXml("<param analog_input='x'/>")->GetAddress64(), 0x4FFFFFFFu);
}

TEST(ParamAddressTest, FactoryMakesAddressesFromCodesAndRecords)
{
    // Codes 0 and 3 name no class, so Create returns null.
    EXPECT_FALSE(Factory().Create(0));
    EXPECT_FALSE(Factory().Create(3));
    // Unknown and empty read types fall back to a PID address.
    EXPECT_EQ(Factory().CreateFromReadType("ANALOG")->GetType(), kPidAddressType);
    EXPECT_EQ(Factory().CreateFromReadType("")->GetType(), kPidAddressType);
    EXPECT_FALSE(Factory().CreateFromPidRecord(nullptr));

    CPidRecord record = BoundRecord();
    record.SetReadType("DMR");
    record.SetParamAddr(0x80001234);
    // Read type DMR chooses the class, the record's address is taken, and the record stays bound.
    const auto address = Factory().CreateFromPidRecord(&record);
    EXPECT_EQ(address->GetType(), kDmrAddressType);
    EXPECT_EQ(address->GetAddress64(), 0x80001234u);
    EXPECT_EQ(address->GetPidRecord(), &record);
}

TEST(ParamAddressTest, IdentifiersTurnBackIntoTheAddress)
{
    const uint32_t types[] = {kSynthAddressType,  kPidAddressType,     kDmrAddressType,
                              kSensorAddressType, kSpamPidAddressType, kAnalogAddressType};
    const uint32_t addresses[] = {0, 0x0C, 0x12345678, 0x8F001234, 0x4FFFFFFE, 0xFFFFFFFE};
    // For each class and low word, handing another object's uid to SetUid restores the same 32-bit
    // address.
    for (uint32_t type : types) {
        for (uint32_t value : addresses) {
            auto first = Factory().Create(type);
            first->SetAddress32(value);
            auto second = Factory().Create(type);
            second->SetUid(first->GetUid());
            EXPECT_EQ(second->GetAddress32(), first->GetAddress32()) << type << " " << value;
        }
    }
    CPidAddress pid;
    pid.SetAddress32(0x0C);
    // The uid is not the bare address: for PID 0x0C it differs from 0x0C.
    EXPECT_NE(pid.GetUid(), 0x0Cu);
}

TEST(ParamAddressKeyTest, KeysOrderByAddressAndMatchWithModuleAndType)
{
    // A default key has an all-ones address, an empty module and type 0.
    const CParamAddressKey none;
    EXPECT_EQ(none.GetAddress64(), 0xFFFFFFFFFFFFFFFFu);
    EXPECT_EQ(none.GetAddress32(), 0xFFFFFFFFu);
    EXPECT_EQ(none.GetModule(), "");
    EXPECT_EQ(none.GetType(), 0u);
    try {
        CParamAddressKey key(nullptr);
        FAIL() << "a key without address";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "NULL values not allowed");
    }

    CPidAddress upper, lower;
    upper.SetAddress64(0x0C);
    upper.SetModule("PCM");
    lower.SetAddress64(0x0C);
    lower.SetModule("pcm");
    // Modules that differ only in case give keys that are neither equal nor ordered either way.
    const CParamAddressKey a(&upper), b(&lower);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a.Matches(upper));
    EXPECT_FALSE(a.Matches(lower));

    CDmrAddress dmr;
    dmr.SetAddress64(0x0C);
    dmr.SetModule("PCM");
    // Matches also compares the type, so a DMR at the same address and module fails.
    EXPECT_FALSE(a.Matches(dmr));
    CPidAddress bigger;
    bigger.SetAddress64(0x8000000000000000u);
    EXPECT_TRUE(a < CParamAddressKey(&bigger));
    // The default key sorts after any set address, since its address is all ones.
    EXPECT_TRUE(CParamAddressKey(&bigger) < none);
}

TEST(LiveParamEntryTest, EntriesOwnTheirOwnCopies)
{
    auto address = std::make_unique<CPidAddress>();
    address->SetAddress64(0x0C);
    LiveParamEntry entry(address.get(), 2);
    // The entry copied the address at construction, so freeing the original leaves it valid.
    address.reset();
    ASSERT_TRUE(entry.GetAddress());
    EXPECT_EQ(entry.GetAddress()->GetAddress64(), 0x0Cu);
    EXPECT_EQ(entry.GetSize(), 2);

    // Copy construction and assignment each make a new address object equal to the source.
    LiveParamEntry copy = entry;
    EXPECT_NE(copy.GetAddress(), entry.GetAddress());
    EXPECT_TRUE(copy.GetAddress()->IsEqual(*entry.GetAddress()));
    LiveParamEntry empty;
    // Assigning an empty entry drops the copy's address.
    copy = empty;
    EXPECT_FALSE(copy.GetAddress());
    copy = entry;
    EXPECT_EQ(copy.GetSize(), 2);
    EXPECT_NE(copy.GetAddress(), entry.GetAddress());
}

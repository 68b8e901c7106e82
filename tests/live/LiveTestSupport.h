#pragma once
// What the live-data tests share: parameters made from a short description, an engine that
// keeps the requests it sends and the samples it decodes, requests written as one line per
// query, and stream packets made from their data bytes.
#include "comm/LiveDataPacket.h"
#include "comm/ToolCommand.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamValue.h"
#include "live/LiveDataBase.h"
#include "live/LiveData_EcuBase.h"
#include "util/TextHelpers.h"
#include "xml/XmlDom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A parameter by its address class, 32-bit address and byte size.
struct TestParam
{
    uint32_t type;
    uint32_t address;
    uint8_t size;
};

inline TestParam Pid(uint32_t address, uint8_t size)
{
    return {kPidAddressType, address, size};
}
inline TestParam Dmr(uint32_t address, uint8_t size)
{
    return {kDmrAddressType, address, size};
}
inline TestParam ExtendedDmr(uint32_t address, uint8_t size)
{
    return {kExtendedDmrAddressType, address, size};
}
// Analog input n of the tuner (2-byte readings).
inline TestParam Analog(int input)
{
    return {kAnalogAddressType, (0x0FFFFFFEu - static_cast<uint32_t>(input)) | 0x40000000u, 2};
}

inline std::unique_ptr<CParamAddressBase> MakeAddress(const TestParam& param)
{
    std::unique_ptr<CParamAddressBase> address = GetParamAddressFactory().Create(param.type);
    address->SetAddress32(param.address);
    return address;
}

// Every query of a request on a line of its own: its name, then its other attributes in their
// order as name=value. The sequence number is left out.
inline std::string DescribeRequest(const std::string& xml)
{
    const CXmlDom request(xml);
    const TiXmlElement* root = request.RootElement();
    if (!root)
        return "not a request: " + xml;
    std::string text;
    for (const TiXmlElement* query = root->FirstChildElement(); query; query = query->NextSiblingElement()) {
        if (!text.empty())
            text += "\n";
        text += query->Attribute("query") ? query->Attribute("query") : "?";
        for (const TiXmlAttribute* attribute = query->FirstAttribute(); attribute; attribute = attribute->Next()) {
            if (std::string(attribute->Name()) != "query")
                text += std::string(" ") + attribute->Name() + "=" + attribute->Value();
        }
    }
    return text;
}

inline std::string DescribeCommand(const std::unique_ptr<CToolCommand>& command)
{
    return command ? DescribeRequest(command->GetRequestXml()) : "none";
}

// A decoded value: the parameter's address, the running time and the raw bytes as a number.
struct DecodedValue
{
    uint32_t address;
    uint32_t time;
    uint64_t raw;
    int count;

    bool operator==(const DecodedValue& other) const
    {
        return address == other.address && time == other.time && raw == other.raw && count == other.count;
    }
};

inline std::ostream& operator<<(std::ostream& out, const DecodedValue& value)
{
    return out << FormatC("{%X at %u: %llX/%d}", value.address, value.time, static_cast<unsigned long long>(value.raw),
                          value.count);
}

// Keeps what a live-data engine sends and decodes instead of queuing and storing it.
class RecordingLiveData : public CLiveDataBase
{
public:
    struct Sent
    {
        std::string request;
        LiveSend kind;
    };

    RecordingLiveData(int ecuType, int useBus, std::initializer_list<TestParam> params = {})
    {
        SetVehicleType(1, 5, ecuType);
        SetBus(useBus);
        for (const TestParam& param : params)
            Add(param);
    }

    void SetBus(int bus)
    {
        static const std::pair<int, const char*> kNames[] = {
            {kBusCan, "CAN"}, {kBusSci, "SCI"}, {kBusQbic, "QBIC"}, {kBusClass2, "Class 2"}, {kBusLd2, "LD2"}};
        for (const auto& name : kNames) {
            if (name.first == bus)
                SetUseBus(name.second);
        }
    }

    bool Add(const TestParam& param) { return AddParam(MakeAddress(param).get(), param.size); }

    int SendCommand(std::unique_ptr<CToolCommand> command, LiveSend kind) override
    {
        sent.push_back({command->GetRequestXml(), kind});
        retries.push_back(command->GetRetries());
        return 1;
    }
    void DispatchValue(const CParamValue& sample, const LiveParamEntry& entry, bool liveOnly, CLogData&) override
    {
        values.push_back(
            {entry.GetAddress()->GetAddress32(), sample.GetTime(), sample.GetRawValue(), sample.GetRawCount()});
        liveOnlyFlags.push_back(liveOnly);
    }
    std::string GetParamText(const CParamAddressBase&) const override { return std::string(); }

    std::vector<std::string> SentRequests() const
    {
        std::vector<std::string> described;
        for (const Sent& one : sent)
            described.push_back(DescribeRequest(one.request));
        return described;
    }

    std::vector<Sent> sent;
    std::vector<int> retries;
    std::vector<DecodedValue> values;
    std::vector<bool> liveOnlyFlags;
};

// A data packet with a time delta and its data bytes.
inline LiveDataPacket MakePacket(uint16_t delta, std::initializer_list<uint8_t> data, uint8_t type = 0x01)
{
    LiveDataPacket packet;
    packet.Clear();
    packet.type = type;
    packet.timeDelta[0] = static_cast<uint8_t>(delta >> 8);
    packet.timeDelta[1] = static_cast<uint8_t>(delta);
    packet.length = static_cast<uint8_t>(data.size());
    size_t i = 0;
    for (const uint8_t byte : data)
        packet.data[i++] = byte;
    return packet;
}

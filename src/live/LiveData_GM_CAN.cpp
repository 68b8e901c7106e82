#include "live/LiveData_GM_CAN.h"

#include "comm/RpcCommand.h"

namespace {

const uint8_t kDefine = 0x2C;
const uint8_t kPacketControl = 0xAA;
const uint8_t kSelect = 0x04;
const uint8_t kClear = 0x00;
const size_t kIdsPerClear = 5;

} // namespace

bool CLiveData_GM_CAN::DefinePackets(CRpcCommand& request, const LiveBank& bank, int& defined, uint8_t& packetId) const
{
    StartPacketQuery(request, {kDefine, packetId});
    for (const LiveParamEntry* entry : bank) {
        AppendAddress16(request, *entry);
        ++defined;
    }
    request.End();
    NextPacketId(packetId);
    return false;
}

bool CLiveData_GM_CAN::SpecifyPIDs(CRpcCommand& request, const LiveBanks& banks, CLiveDataBase&) const
{
    StartPacketQuery(request, {kPacketControl, kSelect});
    uint8_t id = static_cast<uint8_t>(GetPacketId(0));
    for (size_t i = 0; i < GetMaxPackets() && i < banks.size(); ++i) {
        if (!banks[i].empty())
            request.AppendByte(id);
        NextPacketId(id);
    }
    request.End();
    request.ParamInt("validate_response", 0);
    return true;
}

void CLiveData_GM_CAN::StreamStartCommand(CRpcCommand& request, const LiveBanks&, const LiveBank& externals) const
{
    request.AddQuery("bus_stream_start");
    request.ParamInt("repeat_interval_ms", 400);
    request.ParamInt("ignore_response", 1);
    request.ParamInt("packet_count", static_cast<int>(externals.size()) + 1);
    AddStreamAddressing(request);
    request.BeginBytes("packet_00");
    request.AppendByte(0x3E);
    request.End();
    BuildAnalogCommands(request, externals, 1);
}

LivePacketKind CLiveData_GM_CAN::ParsePacket(const LiveDataPacket& packet, uint8_t& bankId, const uint8_t*& data) const
{
    if (packet.length < 1)
        return kShortPacket;
    bankId = packet.data[0];
    data = packet.data + 1;
    return kBankPacket;
}

void CLiveData_GM_CAN::ClearAllPackets(CRpcCommand& request) const
{
    uint8_t id = GetFirstPacketId();
    const size_t count = GetMaxPackets();
    for (size_t done = 0; done < count;) {
        StartPacketQuery(request, {kPacketControl, kClear});
        for (size_t inGroup = 0; inGroup < kIdsPerClear && done < count; ++inGroup, ++done) {
            request.AppendByte(id);
            NextPacketId(id);
        }
        request.End();
        request.ParamInt("validate_response", 0);
    }
}

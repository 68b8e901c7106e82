#include "live/LiveData_Ford_QBIC.h"

#include "comm/RpcCommand.h"
#include "util/EventLog.h"

void CLiveData_Ford_QBIC::AddSessionPacket(CRpcCommand& request) const
{
    AddPacketQuery(request, {0x10, 0x3F});
    request.ParamInt("ignore_response", 1);
}

bool CLiveData_Ford_QBIC::ClearStreamingCommand(CRpcCommand& request) const
{
    AddSessionPacket(request);
    return true;
}

void CLiveData_Ford_QBIC::StreamStartCommand(CRpcCommand& request, const LiveBanks& banks,
                                             const LiveBank& externals) const
{
    request.AddQuery("bus_stream_start");
    int number = 0;
    if (!banks.empty()) {
        for (const LiveParamEntry* entry : banks.front()) {
            request.BeginBytes(FormatLogText("packet_%02d", number++));
            AppendAddress16(request, *entry);
            request.End();
        }
    }
    number = BuildAnalogCommands(request, externals, number);
    request.ParamInt("packet_count", number);
    request.ParamInt("interactive", 1);
}

LivePacketKind CLiveData_Ford_QBIC::ParsePacket(const LiveDataPacket& packet, uint8_t&, const uint8_t*& data) const
{
    if (packet.length < 2)
        return kShortPacket;
    data = packet.data + 2;
    return kAddressedValue;
}

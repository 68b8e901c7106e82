/*
 * Builds Ford's CAN session, clear and stream-start requests, and picks the data responses out of
 * the stream. Only types 11 and 12 get a 3E session packet, sent to all targets. The stream start
 * repeats 3E 02 every 400 ms as packet_00, which is why the count is the externals plus one and
 * the externals are numbered from 1. ParsePacket keeps only responses whose second byte is E0.
 */
#include "live/LiveData_Ford_CAN.h"

#include "comm/RpcCommand.h"

namespace {

const uint8_t kDataResponse = 0xE0;

bool IsCar(int ecuType)
{
    return ecuType == 11 || ecuType == 12;
}

} // namespace

void CLiveData_Ford_CAN::AddSessionPacket(CRpcCommand& request) const
{
    // Types other than 11 and 12 add nothing.
    if (!IsCar(GetEcuType()))
        return;
    AddPacketQuery(request, {0x3E});
    request.ParamInt("target_all", 1);
}

bool CLiveData_Ford_CAN::ClearStreamingCommand(CRpcCommand& request) const
{
    AddPacketQuery(request, {0xA0, 0x0A});
    return true;
}

void CLiveData_Ford_CAN::StreamStartCommand(CRpcCommand& request, const LiveBanks&, const LiveBank& externals) const
{
    request.AddQuery("bus_stream_start");
    request.ParamInt("repeat_interval_ms", 400);
    request.ParamInt("ignore_response", 1);
    request.ParamInt("packet_count", static_cast<int>(externals.size()) + 1);
    request.BeginBytes("packet_00");
    request.AppendByte(0x3E);
    request.AppendByte(0x02);
    request.End();
    BuildAnalogCommands(request, externals, 1);
}

LivePacketKind CLiveData_Ford_CAN::ParsePacket(const LiveDataPacket& packet, uint8_t& bankId,
                                               const uint8_t*& data) const
{
    if (packet.length < 2)
        return kShortPacket;
    // Checked before the length test below, so a 2-byte packet with another second byte is
    // ignored, not short.
    if (packet.data[1] != kDataResponse)
        return kIgnoredPacket;
    if (packet.length < 3)
        return kShortPacket;
    // For example, 07 E0 02 followed by values gives bank 2, with its values from the fourth byte.
    bankId = packet.data[2];
    data = packet.data + 3;
    return kBankPacket;
}

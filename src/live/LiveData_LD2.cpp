#include "live/LiveData_LD2.h"

#include "comm/RpcCommand.h"
#include "util/EventLog.h"

bool CLiveData_LD2::ClearStreamingCommand(CRpcCommand&) const
{
    g_EventLog.Info(VLOG_PLACE, "CLiveData_LD2::ClearStreamingCommand", "*** ClearStreaming ***");
    return false;
}

bool CLiveData_LD2::DefinePackets(CRpcCommand&, const LiveBank& bank, int& defined, uint8_t&) const
{
    defined = static_cast<int>(bank.size());
    return false;
}

bool CLiveData_LD2::SpecifyPIDs(CRpcCommand&, const LiveBanks&, CLiveDataBase&) const
{
    return false;
}

void CLiveData_LD2::StreamStartCommand(CRpcCommand& request, const LiveBanks& banks, const LiveBank& externals) const
{
    static const LiveBank kNoBank;
    const LiveBank& bank = banks.empty() ? kNoBank : banks.front();
    request.AddQuery("ld2_stream_start");
    const int count = static_cast<int>(bank.size() + externals.size());
    request.ParamInt("param_count", count);
    if (count <= 0)
        return;
    bool extendedNamed = false;
    int number = 0;
    for (const LiveParamEntry* entry : bank) {
        if (!extendedNamed && TypeOf(*entry) == kExtendedDmrAddressType) {
            request.ParamInt("ecu_type", 1);
            extendedNamed = true;
        }
        request.BeginBytes(FormatLogText("p%02x", number));
        AppendAddress32(request, *entry);
        request.End();
        request.BeginBytes(FormatLogText("s%02x", number));
        request.AppendByte(entry->GetSize());
        request.End();
        ++number;
    }
    BuildAnalogCommands(request, externals, number);
}

LivePacketKind CLiveData_LD2::ParsePacket(const LiveDataPacket& packet, uint8_t& bankId, const uint8_t*& data) const
{
    bankId = 0;
    data = packet.data;
    return kSingleValue;
}

#include "live/LiveData_GM_CAN_E60.h"

#include "comm/RpcCommand.h"

void CLiveData_GM_CAN_E60::AddSessionPacket(CRpcCommand& request) const
{
    AddPacketQuery(request, {0x1A, 0xC1});
}

bool CLiveData_GM_CAN_E60::ClearStreamingCommand(CRpcCommand& request) const
{
    AddPacketQuery(request, {0x3E});
    request.ParamInt("target_all", 1);
    AddPacketQuery(request, {0xAA, 0x00});
    request.ParamInt("validate_response", 0);
    return true;
}

void CLiveData_GM_CAN_E60::AddStreamAddressing(CRpcCommand& request) const
{
    request.ParamInt("source_address", 257);
    request.ParamInt("target_all", 1);
}

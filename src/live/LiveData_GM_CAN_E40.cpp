#include "live/LiveData_GM_CAN_E40.h"

#include "comm/RpcCommand.h"

void CLiveData_GM_CAN_E40::AddSessionPacket(CRpcCommand& request) const
{
    AddPacketQuery(request, {0x3E});
    request.ParamInt("validate_response", 0);
}

bool CLiveData_GM_CAN_E40::ClearStreamingCommand(CRpcCommand& request) const
{
    AddSessionPacket(request);
    ClearAllPackets(request);
    return true;
}

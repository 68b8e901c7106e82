#include "live/LiveData_GM_CAN_E38.h"

#include "comm/RpcCommand.h"

void CLiveData_GM_CAN_E38::AddSessionPacket(CRpcCommand& request) const
{
    AddPacketQuery(request, {0x3E});
    request.ParamInt("target_all", 1);
}

bool CLiveData_GM_CAN_E38::ClearStreamingCommand(CRpcCommand& request) const
{
    AddSessionPacket(request);
    ClearAllPackets(request);
    return true;
}

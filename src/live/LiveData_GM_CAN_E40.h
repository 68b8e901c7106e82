#pragma once
// The GM E40 controller on CAN.
#include "live/LiveData_GM_CAN.h"

class CLiveData_GM_CAN_E40 : public CLiveData_GM_CAN
{
public:
    int GetEcuType() const override { return 0; }
    void AddSessionPacket(CRpcCommand& request) const override;
    bool ClearStreamingCommand(CRpcCommand& request) const override;
};

#pragma once
// The GM E38 controller on CAN: its tester-present goes to every module.
#include "live/LiveData_GM_CAN.h"

class CLiveData_GM_CAN_E38 : public CLiveData_GM_CAN
{
public:
    int GetEcuType() const override { return 2; }
    void AddSessionPacket(CRpcCommand& request) const override;
    bool ClearStreamingCommand(CRpcCommand& request) const override;
};

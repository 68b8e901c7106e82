#pragma once
// The GM E60 controller on CAN: its session is 1A C1, its stream is addressed to every module
// from source 257, and one AA 00 clears all its packets.
#include "live/LiveData_GM_CAN.h"

class CLiveData_GM_CAN_E60 : public CLiveData_GM_CAN
{
public:
    int GetEcuType() const override { return 1; }
    void AddSessionPacket(CRpcCommand& request) const override;
    bool ClearStreamingCommand(CRpcCommand& request) const override;

protected:
    void AddStreamAddressing(CRpcCommand& request) const override;
};

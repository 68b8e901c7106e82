#pragma once
// Ford controllers on CAN. The cars' controllers want a tester-present that reaches every
// module; the trucks' want none. A data packet arrives as a response (E0) to the packet id.
#include "live/EcuUnit.h"
#include "live/LiveData_Ford.h"

class CLiveData_Ford_CAN : public CLiveData_Ford
{
public:
    int GetBusType() const override { return kBusCan; }
    void AddSessionPacket(CRpcCommand& request) const override;
    bool ClearStreamingCommand(CRpcCommand& request) const override;
    void StreamStartCommand(CRpcCommand& request, const LiveBanks& banks, const LiveBank& externals) const override;
    LivePacketKind ParsePacket(const LiveDataPacket& packet, uint8_t& bankId, const uint8_t*& data) const override;
};

using CLiveData_Ford_CAN_Auto_Gas = CEcuUnit<CLiveData_Ford_CAN, 11>;
using CLiveData_Ford_CAN_Auto_Diesel = CEcuUnit<CLiveData_Ford_CAN, 12>;
using CLiveData_Ford_CAN_Truck_Gas = CEcuUnit<CLiveData_Ford_CAN, 13>;
using CLiveData_Ford_CAN_Truck_Diesel = CEcuUnit<CLiveData_Ford_CAN, 14>;

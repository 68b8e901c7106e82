#pragma once
// Ford controllers on QBIC: the tuner asks for every parameter of the one packet by its
// address and sends each value behind it.
#include "live/EcuUnit.h"
#include "live/LiveData_Ford.h"

class CLiveData_Ford_QBIC : public CLiveData_Ford
{
public:
    int GetBusType() const override { return kBusQbic; }
    void AddSessionPacket(CRpcCommand& request) const override;
    bool ClearStreamingCommand(CRpcCommand& request) const override;
    void StreamStartCommand(CRpcCommand& request, const LiveBanks& banks, const LiveBank& externals) const override;
    LivePacketKind ParsePacket(const LiveDataPacket& packet, uint8_t& bankId, const uint8_t*& data) const override;
};

using CLiveData_Ford_QBIC_Auto_Gas = CEcuUnit<CLiveData_Ford_QBIC, 17>;
using CLiveData_Ford_QBIC_Auto_Diesel = CEcuUnit<CLiveData_Ford_QBIC, 18>;
using CLiveData_Ford_QBIC_Truck_Gas = CEcuUnit<CLiveData_Ford_QBIC, 19>;
using CLiveData_Ford_QBIC_Truck_Diesel = CEcuUnit<CLiveData_Ford_QBIC, 20>;

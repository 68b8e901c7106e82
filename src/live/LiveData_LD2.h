#pragma once
// Controllers the tuner reads over its LD2 protocol: one packet of up to 200 parameters, which
// the tuner is told at the stream start. Each stream packet carries one value behind the index
// of its parameter.
#include "live/EcuUnit.h"
#include "live/LiveData_EcuBase.h"

class CLiveData_LD2 : public CLiveData_EcuBase
{
public:
    int GetBusType() const override { return kBusLd2; }
    bool ClearStreamingCommand(CRpcCommand& request) const override;
    bool DefinePackets(CRpcCommand& request, const LiveBank& bank, int& defined, uint8_t& packetId) const override;
    bool SpecifyPIDs(CRpcCommand& request, const LiveBanks& banks, CLiveDataBase& engine) const override;
    void StreamStartCommand(CRpcCommand& request, const LiveBanks& banks, const LiveBank& externals) const override;
    LivePacketKind ParsePacket(const LiveDataPacket& packet, uint8_t& bankId, const uint8_t*& data) const override;
};

using CLiveData_GM_Gas_LD2 = CEcuUnit<CLiveData_LD2, 4>;
using CLiveData_GM_Diesel_LD2 = CEcuUnit<CLiveData_LD2, 5>;
using CLiveData_DCX_Cummins = CEcuUnit<CLiveData_LD2, 7>;
using CLiveData_DCX_Cummins_CAN = CEcuUnit<CLiveData_LD2, 8>;
using CLiveData_DCX_Gas_LD2 = CEcuUnit<CLiveData_LD2, 9>;
using CLiveData_DCX_Diesel_LD2 = CEcuUnit<CLiveData_LD2, 10>;
using CLiveData_Ford_Gas_LD2 = CEcuUnit<CLiveData_LD2, 15>;
using CLiveData_Ford_Diesel_LD2 = CEcuUnit<CLiveData_LD2, 16>;

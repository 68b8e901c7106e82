#pragma once
// DCX controllers, reached over CAN or over SCI (the bus the vehicle answered on). On CAN the
// tuner asks for every parameter by its address (22) and sends each value behind it; over SCI
// up to 15 packets are defined (BC 01), filled with parameters at their offsets (BC 03) and
// sent by the tuner (BA).
#include "live/EcuUnit.h"
#include "live/LiveData_EcuBase.h"

class CLiveData_DCX : public CLiveData_EcuBase
{
public:
    int GetBusType() const override { return kBusCan; }
    uint16_t GetMaxPackets() const override;
    void AddSessionPacket(CRpcCommand& request) const override;
    std::unique_ptr<CToolCommand> CreateSessionCommand() const override;
    bool ClearStreamingCommand(CRpcCommand& request) const override;
    // Each definition takes its bank's own packet id, as the selections and the stream start
    // do, so that every bank's data reaches its own entries.
    bool DefinePackets(CRpcCommand& request, const LiveBank& bank, int& defined, uint8_t& packetId) const override;
    bool SpecifyPIDs(CRpcCommand& request, const LiveBanks& banks, CLiveDataBase& engine) const override;
    void StreamStartCommand(CRpcCommand& request, const LiveBanks& banks, const LiveBank& externals) const override;
    LivePacketKind ParsePacket(const LiveDataPacket& packet, uint8_t& bankId, const uint8_t*& data) const override;

private:
    bool OverSci() const { return GetUseBus() == kBusSci; }
    bool OverCan() const { return GetUseBus() == kBusCan; }
    // Ends the SCI control packet, which is always 10 bytes long.
    static void EndSciPacket(CRpcCommand& request);
    void SelectBank(CRpcCommand& request, const LiveBank& bank, uint8_t id, CLiveDataBase& engine) const;
};

using CLiveData_DCX_CAN = CEcuUnit<CLiveData_DCX, 6>;

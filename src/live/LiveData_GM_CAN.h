#pragma once
// GM controllers on CAN: 16 dynamic packets ("DPIDs") of 7 bytes from id 0xEF, defined with
// 2C, selected with AA 04 and cleared with AA 00. A packet is the bus frame: the DPID, then
// the values of its bank.
#include "live/LiveData_GM.h"

class CLiveData_GM_CAN : public CLiveData_GM
{
public:
    int GetBusType() const override { return kBusCan; }
    bool DefinePackets(CRpcCommand& request, const LiveBank& bank, int& defined, uint8_t& packetId) const override;
    bool SpecifyPIDs(CRpcCommand& request, const LiveBanks& banks, CLiveDataBase& engine) const override;
    void StreamStartCommand(CRpcCommand& request, const LiveBanks& banks, const LiveBank& externals) const override;
    LivePacketKind ParsePacket(const LiveDataPacket& packet, uint8_t& bankId, const uint8_t*& data) const override;

protected:
    // AA 00 for every packet id, five ids to a query.
    void ClearAllPackets(CRpcCommand& request) const;
    // What a controller needs in the stream start besides the common attributes.
    virtual void AddStreamAddressing(CRpcCommand&) const {}
};

#pragma once
// GM controllers on Class 2: 8 packets of two parameters each, whose ids count down from 0xFE.
// A packet definition carries one descriptor byte (kind, sizes) and the addresses; a memory
// address (DMR) fills a definition alone.
#include "live/EcuUnit.h"
#include "live/LiveData_GM.h"

class CLiveData_GM_Class2 : public CLiveData_GM
{
public:
    int GetBusType() const override { return kBusClass2; }
    int GetPacketId(int index) const override;
    void NextPacketId(uint8_t& id) const override;
    uint8_t GetPacketIndex(uint8_t id) const override;
    void AddSessionPacket(CRpcCommand& request) const override;
    bool ClearStreamingCommand(CRpcCommand& request) const override;
    bool DefinePackets(CRpcCommand& request, const LiveBank& bank, int& defined, uint8_t& packetId) const override;
    bool SpecifyPIDs(CRpcCommand& request, const LiveBanks& banks, CLiveDataBase& engine) const override;
    void StreamStartCommand(CRpcCommand& request, const LiveBanks& banks, const LiveBank& externals) const override;
    LivePacketKind ParsePacket(const LiveDataPacket& packet, uint8_t& bankId, const uint8_t*& data) const override;
    // A bank led by a memory address has only that entry defined: the packet carries no value
    // for a second one.
    size_t GetDefinedEntryCount(const LiveBank& bank) const override;

private:
    static bool LeadsWithMemoryAddress(const LiveBank& bank);
    // One selection query of up to four banks from the first on; an empty bank is named by
    // the filler byte.
    void SelectBanks(CRpcCommand& request, const LiveBanks& banks, uint8_t mode, size_t first, size_t count,
                     uint8_t filler, uint8_t& id) const;
};

using CLiveData_GM_Class2_P01 = CEcuUnit<CLiveData_GM_Class2, 3>;

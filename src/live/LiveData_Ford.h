#pragma once
// Ford controllers, on CAN (15 packets of 5 bytes from id 1) and on QBIC (one packet of 40
// parameters). A packet is defined one parameter at a time, each with a descriptor byte of its
// kind, its size and its position in the packet.
#include "live/LiveData_EcuBase.h"

class CLiveData_Ford : public CLiveData_EcuBase
{
public:
    bool DefinePackets(CRpcCommand& request, const LiveBank& bank, int& defined, uint8_t& packetId) const override;
    bool SpecifyPIDs(CRpcCommand& request, const LiveBanks& banks, CLiveDataBase& engine) const override;
    // The controller refuses a parameter with a bus response that begins "7FA1"; the response's
    // index is the parameter's position among all banks.
    std::string GetStreamErrorText(const std::string& busResponse, int responseIndex,
                                   const LiveBanks& banks) const override;

private:
    static const LiveParamEntry* EntryAt(const LiveBanks& banks, int position);
};

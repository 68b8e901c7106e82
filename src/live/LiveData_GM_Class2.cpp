#include "live/LiveData_GM_Class2.h"

#include "comm/RpcCommand.h"

#include <algorithm>

namespace {

const uint8_t kTopPacketId = 0xFE;
// The physical header of a request to the controller.
const uint8_t kToController[] = {0x6C, 0x10, 0xF0};
const uint8_t kDefine = 0x2C;
const uint8_t kSelect = 0x2A;
const uint8_t kSelectFirstFour = 0x14;
const uint8_t kSelectNextFour = 0x24;
const uint8_t kStop = 0x00;
const uint8_t kPidKind = 0x40;
const uint8_t kMemoryKind = 0x80;
const uint8_t kSizeBias = 8;
const size_t kBanksPerSelection = 4;

void AppendHeader(CRpcCommand& request, uint8_t mode)
{
    for (const uint8_t byte : kToController)
        request.AppendByte(byte);
    request.AppendByte(mode);
}

} // namespace

int CLiveData_GM_Class2::GetPacketId(int index) const
{
    return kTopPacketId - index;
}

void CLiveData_GM_Class2::NextPacketId(uint8_t& id) const
{
    --id;
}

uint8_t CLiveData_GM_Class2::GetPacketIndex(uint8_t id) const
{
    return static_cast<uint8_t>(kTopPacketId - id);
}

void CLiveData_GM_Class2::AddSessionPacket(CRpcCommand& request) const
{
    AddPacketQuery(request, {0x8C, 0xFE, 0xF0, 0x3F});
    request.ParamInt("ignore_response", 1);
}

bool CLiveData_GM_Class2::ClearStreamingCommand(CRpcCommand& request) const
{
    AddSessionPacket(request);
    request.AddQuery("bus_write_packet");
    request.BeginBytes("packet");
    AppendHeader(request, kSelect);
    request.AppendByte(kStop);
    request.End();
    request.ParamInt("validate_response", 0);
    return true;
}

bool CLiveData_GM_Class2::LeadsWithMemoryAddress(const LiveBank& bank)
{
    return !bank.empty() && TypeOf(*bank.front()) == kDmrAddressType;
}

size_t CLiveData_GM_Class2::GetDefinedEntryCount(const LiveBank& bank) const
{
    return LeadsWithMemoryAddress(bank) ? 1 : bank.size();
}

bool CLiveData_GM_Class2::DefinePackets(CRpcCommand& request, const LiveBank& bank, int& defined,
                                        uint8_t& packetId) const
{
    if (bank.empty())
        return false;
    request.AddQuery("bus_write_packet");
    request.ParamInt("validate_response", 1);
    request.BeginBytes("packet");
    AppendHeader(request, kDefine);
    request.AppendByte(packetId);
    NextPacketId(packetId);
    ++defined;
    const LiveParamEntry& first = *bank.front();
    const uint8_t kind = TypeOf(first) == kPidAddressType ? kPidKind : kMemoryKind;
    if (LeadsWithMemoryAddress(bank)) {
        request.AppendByte(static_cast<uint8_t>(kind + first.GetSize() + kSizeBias));
        AppendAddress32(request, first);
    } else if (bank.size() == 2) {
        const LiveParamEntry& second = *bank[1];
        ++defined;
        request.AppendByte(static_cast<uint8_t>(kind + first.GetSize() + second.GetSize() + kSizeBias));
        AppendAddress16(request, first);
        AppendAddress16(request, second);
    } else {
        request.AppendByte(static_cast<uint8_t>(kind + first.GetSize() + kSizeBias));
        AppendAddress16(request, first);
        request.AppendWord(0xFFFF);
    }
    request.End();
    return false;
}

void CLiveData_GM_Class2::SelectBanks(CRpcCommand& request, const LiveBanks& banks, uint8_t mode, size_t first,
                                      size_t count, uint8_t filler, uint8_t& id) const
{
    request.AddQuery("bus_write_packet");
    request.ParamInt("validate_response", 1);
    request.BeginBytes("packet");
    AppendHeader(request, kSelect);
    request.AppendByte(mode);
    for (size_t i = first; i < first + count; ++i) {
        request.AppendByte(i < banks.size() && !banks[i].empty() ? id : filler);
        NextPacketId(id);
    }
    request.End();
}

bool CLiveData_GM_Class2::SpecifyPIDs(CRpcCommand& request, const LiveBanks& banks, CLiveDataBase&) const
{
    const size_t n = GetMaxPackets();
    uint8_t id = static_cast<uint8_t>(GetPacketId(0));
    SelectBanks(request, banks, kSelectFirstFour, 0, std::min(n, kBanksPerSelection), 0xFF, id);
    const size_t more = n > kBanksPerSelection ? std::min(n - kBanksPerSelection, kBanksPerSelection) : 0;
    if (more > 0 && banks.size() > kBanksPerSelection && !banks[kBanksPerSelection].empty())
        SelectBanks(request, banks, kSelectNextFour, kBanksPerSelection, more, 0x00, id);
    return true;
}

void CLiveData_GM_Class2::StreamStartCommand(CRpcCommand& request, const LiveBanks&, const LiveBank& externals) const
{
    request.AddQuery("bus_stream_start");
    request.ParamInt("repeat_interval_ms", 400);
    request.ParamInt("validate_response", 0);
    request.ParamInt("packet_count", static_cast<int>(externals.size()) + 1);
    request.BeginBytes("packet_00");
    for (const uint8_t byte : {0x8C, 0xFE, 0xF0, 0x3F})
        request.AppendByte(byte);
    request.End();
    BuildAnalogCommands(request, externals, 1);
}

LivePacketKind CLiveData_GM_Class2::ParsePacket(const LiveDataPacket& packet, uint8_t& bankId,
                                                const uint8_t*& data) const
{
    if (packet.length <= 1)
        return kShortPacket;
    bankId = packet.data[0];
    data = packet.data + 1;
    const bool known = bankId > kTopPacketId - GetMaxPackets() && bankId <= kTopPacketId;
    return known ? kBankPacket : kIgnoredPacket;
}

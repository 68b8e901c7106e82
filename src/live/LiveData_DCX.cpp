/*
 * Builds the tuner requests of DCX controllers and reads their stream packets, choosing at each
 * call by the bus set with SetUseBus. Over SCI the defined packets are reset (BC 07), each bank's
 * packet is defined with its id, byte total and entry count (BC 01), each entry is placed at its
 * byte offset (BC 03 with its 16-bit address), and the stream start sends one BA per bank. Over
 * CAN there is no definition or selection; the stream start lists one 22 read per entry.
 * DefinePackets, SpecifyPIDs and StreamStartCommand each advance the packet id once per bank from
 * GetFirstPacketId, so they stay in step only if they walk the banks in the same order.
 */
#include "live/LiveData_DCX.h"

#include "comm/RpcCommand.h"
#include "comm/ToolCommand.h"
#include "live/LiveDataBase.h"
#include "util/EventLog.h"

namespace {

const size_t kSciPacketSize = 10;
// Passed to End for the one-byte 22 session read over SCI.
const size_t kSessionPacketSize = 4;
const uint8_t kSciControl = 0xBC;
const uint8_t kSciDefine = 0x01;
const uint8_t kSciSelect = 0x03;
const uint8_t kSciReset = 0x07;
const uint8_t kSciSend = 0xBA;
const uint8_t kReadByAddress = 0x22;
// Selections per request: a longer request is sent in parts.
const size_t kSelectionsPerRequest = 20;

// The sum is kept modulo 256 by the cast, so entries adding up to 260 bytes give 4.
uint8_t TotalSize(const LiveBank& bank)
{
    unsigned total = 0;
    for (const LiveParamEntry* entry : bank)
        total += entry->GetSize();
    return static_cast<uint8_t>(total);
}

} // namespace

uint16_t CLiveData_DCX::GetMaxPackets() const
{
    // On CAN only one packet slot is used, so the bank loops in SpecifyPIDs and StreamStartCommand
    // visit the first bank alone.
    return OverCan() ? 1 : CLiveData_EcuBase::GetMaxPackets();
}

void CLiveData_DCX::EndSciPacket(CRpcCommand& request)
{
    request.End(kSciPacketSize);
}

// Used by CreateSessionCommand and ClearStreamingCommand: a closed 10 92 query on CAN, a 22 query
// ended at 4 bytes otherwise.
void CLiveData_DCX::AddSessionPacket(CRpcCommand& request) const
{
    if (OverCan()) {
        AddPacketQuery(request, {0x10, 0x92});
    } else {
        StartPacketQuery(request, {kReadByAddress});
        request.End(kSessionPacketSize);
    }
}

std::unique_ptr<CToolCommand> CLiveData_DCX::CreateSessionCommand() const
{
    CRpcCommand request;
    AddSessionPacket(request);
    std::unique_ptr<CToolCommand> command = request.ToToolCommand();
    command->SetRetries(2);
    return command;
}

// Always returns true, so the session packet is sent even on CAN, where no reset follows.
bool CLiveData_DCX::ClearStreamingCommand(CRpcCommand& request) const
{
    AddSessionPacket(request);
    if (OverSci()) {
        StartPacketQuery(request, {kSciControl, kSciReset});
        EndSciPacket(request);
        // The response to the reset is not waited on.
        request.ParamInt("ignore_response", 1);
    }
    return true;
}

// The id advances and the bank's size is counted even for an empty bank and on CAN, keeping ids
// aligned with SelectBank and StreamStartCommand; for example, entries of 2, 2 and 1 bytes under
// id 1 give BC 01 01 05 03.
bool CLiveData_DCX::DefinePackets(CRpcCommand& request, const LiveBank& bank, int& defined, uint8_t& packetId) const
{
    if (OverCan()) {
        AddPacketQuery(request, {0x10, 0x92});
    } else {
        StartPacketQuery(request, {kSciControl, kSciReset});
        EndSciPacket(request);
    }
    if (!bank.empty() && OverSci()) {
        StartPacketQuery(request,
                         {kSciControl, kSciDefine, packetId, TotalSize(bank), static_cast<uint8_t>(bank.size())});
        EndSciPacket(request);
        request.ParamInt("special_ack", 1);
    }
    defined += static_cast<int>(bank.size());
    NextPacketId(packetId);
    return true;
}

void CLiveData_DCX::SelectBank(CRpcCommand& request, const LiveBank& bank, uint8_t id, CLiveDataBase& engine) const
{
    // Offsets run over the sizes of the non-analog entries: sizes 2, 1 and 2 give offsets 0, 2 and
    // 3.
    uint8_t offset = 0;
    for (size_t j = 0; j < bank.size(); ++j) {
        const LiveParamEntry& entry = *bank[j];
        if (TypeOf(entry) == kAnalogAddressType) {
            g_EventLog.Error(VLOG_PLACE, "CLiveData_DCX::SpecifyPIDs", "should not have analog UIDs here");
        } else {
            StartPacketQuery(request, {kSciControl, kSciSelect, id, offset, entry.GetSize()});
            AppendAddress16(request, entry);
            EndSciPacket(request);
            request.ParamInt("special_ack", 1);
            offset = static_cast<uint8_t>(offset + entry.GetSize());
        }
        // After every 20th entry (j = 19, 39, ...), counting analog ones, the request is sent if
        // entries remain; the rest stays in the request for the caller.
        if (j % kSelectionsPerRequest == kSelectionsPerRequest - 1 && j + 1 < bank.size())
            engine.SendRequest(request, LiveSend::Request);
    }
}

bool CLiveData_DCX::SpecifyPIDs(CRpcCommand& request, const LiveBanks& banks, CLiveDataBase& engine) const
{
    // Returns false on CAN, where there is nothing to select.
    if (!OverSci())
        return false;
    uint8_t id = GetFirstPacketId();
    for (size_t i = 0; i < GetMaxPackets() && i < banks.size(); ++i) {
        SelectBank(request, banks[i], id, engine);
        NextPacketId(id);
    }
    return true;
}

void CLiveData_DCX::StreamStartCommand(CRpcCommand& request, const LiveBanks& banks, const LiveBank& externals) const
{
    request.AddQuery("bus_stream_start");
    uint8_t id = GetFirstPacketId();
    int number = 0;
    for (size_t i = 0; i < GetMaxPackets() && i < banks.size(); ++i) {
        const LiveBank& bank = banks[i];
        if (!bank.empty() && OverSci()) {
            // Over SCI the packet is named by the bank index and its result length is the bank's
            // byte total; two non-empty banks give packet_00 and packet_01, and the externals
            // start at packet_02.
            request.BeginBytes(FormatLogText("packet_%02d", static_cast<int>(i)));
            for (const uint8_t byte : {kSciSend, id, uint8_t(0)})
                request.AppendByte(byte);
            request.End();
            request.ParamInt(FormatLogText("result_len_%02d", static_cast<int>(i)), TotalSize(bank));
            ++number;
        } else if (!bank.empty()) {
            // number also counts the skipped analog entries, while the packet names use the entry
            // index within the bank.
            for (size_t k = 0; k < bank.size(); ++k, ++number) {
                if (TypeOf(*bank[k]) == kAnalogAddressType) {
                    g_EventLog.Error(VLOG_PLACE, "CLiveData_DCX::StreamStartCommand",
                                     "should not have analog PIDs here");
                    continue;
                }
                request.BeginBytes(FormatLogText("packet_%02d", static_cast<int>(k)));
                request.AppendByte(kReadByAddress);
                AppendAddress16(request, *bank[k]);
                request.End();
            }
        }
        NextPacketId(id);
    }
    number = BuildAnalogCommands(request, externals, number);
    request.ParamInt("packet_count", number);
    if (OverCan())
        request.ParamInt("interactive", 1);
}

LivePacketKind CLiveData_DCX::ParsePacket(const LiveDataPacket& packet, uint8_t& bankId, const uint8_t*& data) const
{
    // SCI packets begin with the bank's packet id; an empty packet is short.
    if (!OverCan()) {
        if (packet.length < 1)
            return kShortPacket;
        bankId = packet.data[0];
        data = packet.data + 1;
        return kBankPacket;
    }
    // On CAN the first two bytes are skipped and bankId is left as it was.
    if (packet.length < 2)
        return kShortPacket;
    data = packet.data + 2;
    return kAddressedValue;
}

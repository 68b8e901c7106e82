/*
 * Holds the attribute table of every ECU type and the behaviour the families share. The geometry
 * getters read the row of GetEcuType through Attributes at each call. Packet ids run consecutively
 * from the row's first id. The session, session-command and error-text defaults do nothing. Static
 * helpers write the bus_write_packet queries, 16- and 32-bit addresses and the analog stream
 * packets that the families' requests are built from.
 */
#include "live/LiveData_EcuBase.h"

#include "comm/RpcCommand.h"
#include "comm/ToolCommand.h"
#include "data/AnalogAddress.h"
#include "data/ParamAddressBase.h"
#include "util/EventLog.h"

#include <iterator>

namespace {

// Searched in this order; there is no row for 21, whose object answers 10.
const EcuAttributes kEcuAttributes[] = {
    {0, 7, 16, 0xEF, {0x7E8, 0x6A0, 0x6A1, 0x5E8}, false},
    {1, 7, 16, 0xEF, {0x7E8, 0x5E8, 0, 0}, false},
    {2, 7, 16, 0xEF, {0x7E8, 0x5E8, 0, 0}, false},
    {3, -2, 8, 0xFE, {0, 0, 0, 0}, false},
    {6, 253, 15, 0x01, {0x7E8, 0x6A0, 0x6A1, 0}, false},
    {7, -200, 1, 0x01, {0, 0, 0, 0}, false},
    {8, -200, 1, 0x01, {0, 0, 0, 0}, false},
    {11, 5, 15, 0x01, {0x7E8, 0x6A0, 0x6A1, 0}, true},
    {12, 5, 15, 0x01, {0x7E8, 0x6A0, 0x6A1, 0}, true},
    {13, 5, 15, 0x01, {0x7E8, 0x6A0, 0x6A1, 0}, true},
    {14, 5, 15, 0x01, {0x7E8, 0x6A0, 0x6A1, 0}, true},
    {17, -40, 1, 0x01, {0, 0, 0, 0}, false},
    {18, -40, 1, 0x01, {0, 0, 0, 0}, false},
    {19, -40, 1, 0x01, {0, 0, 0, 0}, false},
    {20, -40, 1, 0x01, {0, 0, 0, 0}, false},
    {15, -200, 1, 0x01, {0, 0, 0, 0}, true},
    {16, -200, 1, 0x01, {0, 0, 0, 0}, true},
    {4, -200, 1, 0x01, {0, 0, 0, 0}, false},
    {5, -200, 1, 0x01, {0, 0, 0, 0}, false},
    {9, -200, 1, 0x01, {0, 0, 0, 0}, false},
    {10, -200, 1, 0x01, {0, 0, 0, 0}, false},
};

} // namespace

// A linear search that returns the first matching row; an unknown type is logged and gets the
// first row, 16 packets of 7 bytes from id 0xEF.
const EcuAttributes& CLiveData_EcuBase::GetECUAttributes(int ecuType)
{
    for (const EcuAttributes& row : kEcuAttributes) {
        if (row.ecuType == ecuType)
            return row;
    }
    g_EventLog.Info(VLOG_PLACE, "GetECUAttributes", "No match in ECU Params attributes");
    return kEcuAttributes[0];
}

uint16_t CLiveData_EcuBase::GetMaxPackets() const
{
    return Attributes().maxPackets;
}

int CLiveData_EcuBase::GetPacketId(int index) const
{
    // For example, a first id of 1 and index 2 give id 3; the int result is not wrapped, unlike
    // NextPacketId.
    return GetFirstPacketId() + index;
}

void CLiveData_EcuBase::NextPacketId(uint8_t& id) const
{
    // Wraps from 255 to 0, being a uint8_t.
    ++id;
}

uint8_t CLiveData_EcuBase::GetPacketIndex(uint8_t id) const
{
    // The inverse of GetPacketId modulo 256: with first id 0xEF, id 0xF1 gives index 2, and an id
    // below the first wraps to a large index.
    return static_cast<uint8_t>(id - GetFirstPacketId());
}

void CLiveData_EcuBase::AddSessionPacket(CRpcCommand&) const {}

std::unique_ptr<CToolCommand> CLiveData_EcuBase::CreateSessionCommand() const
{
    // The default means that no session is needed.
    return nullptr;
}

std::string CLiveData_EcuBase::GetStreamErrorText(const std::string&, int, const LiveBanks&) const
{
    return std::string();
}

uint32_t CLiveData_EcuBase::GetBusFilterId(int index) const
{
    // There are four slots; an out-of-range index gives 0, the same as an unused slot.
    if (index < 0 || index >= static_cast<int>(std::size(Attributes().busFilterIds)))
        return 0;
    return Attributes().busFilterIds[index];
}

void CLiveData_EcuBase::BuildAnalogCommand(CRpcCommand& request, const LiveParamEntry& entry, int packetNumber)
{
    const uint32_t address = entry.GetAddress()->GetAddress32();
    g_EventLog.Info(VLOG_PLACE, "CLiveData_EcuBase::BuildAnalogCommand",
                    FormatLogText("analog addr=x%0X ,size=%d packet=%d", address, entry.GetSize(), packetNumber));
    request.BeginBytes(FormatLogText("packet_%02d", packetNumber));
    request.AppendByte(0x40);
    // The flag bit is ORed into the 32-bit address, so an address that already has it set is
    // unchanged.
    request.AppendDWord(address | CAnalogAddress::kAnalogBit);
    request.End();
}

// Three externals from number 2 become packet_02 to packet_04, and 5 is returned.
int CLiveData_EcuBase::BuildAnalogCommands(CRpcCommand& request, const LiveBank& externals, int firstNumber)
{
    int number = firstNumber;
    for (const LiveParamEntry* entry : externals)
        BuildAnalogCommand(request, *entry, number++);
    return number;
}

void CLiveData_EcuBase::StartPacketQuery(CRpcCommand& request, std::initializer_list<uint8_t> bytes)
{
    // The byte list is left open; the caller must call End after appending any more bytes.
    request.AddQuery("bus_write_packet");
    request.BeginBytes("packet");
    for (const uint8_t byte : bytes)
        request.AppendByte(byte);
}

void CLiveData_EcuBase::AddPacketQuery(CRpcCommand& request, std::initializer_list<uint8_t> bytes)
{
    StartPacketQuery(request, bytes);
    request.End();
}

void CLiveData_EcuBase::AppendAddress16(CRpcCommand& request, const LiveParamEntry& entry)
{
    // Only the low 16 bits of the address are sent.
    request.AppendWord(static_cast<uint16_t>(entry.GetAddress()->GetAddress32()));
}

void CLiveData_EcuBase::AppendAddress32(CRpcCommand& request, const LiveParamEntry& entry)
{
    request.AppendDWord(entry.GetAddress()->GetAddress32());
}

uint32_t CLiveData_EcuBase::TypeOf(const LiveParamEntry& entry)
{
    return entry.GetAddress()->GetType();
}

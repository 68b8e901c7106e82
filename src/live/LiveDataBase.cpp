/*
 * Keeps the vehicle's controller type and bus, the user's parameter list and its layout over the
 * controller's packets. It also builds the requests that set up and clear streaming. AddParam
 * keeps the list sorted by size, largest first, and re-runs LayoutBanks, which fills the packets
 * first-fit and rebuilds the 16-bit address index. Every change bumps the layout generation, so
 * cached pointers into the list can be dropped.
 */
#include "live/LiveDataBase.h"

#include "comm/RpcCommand.h"
#include "comm/ToolCommand.h"
#include "data/ParamAddressBase.h"
#include "live/LiveData_EcuBase.h"
#include "util/EventLog.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct BusName
{
    const char* name;
    int bus;
    std::vector<int> transports; // the tuner buses that reach a vehicle on this bus
};

// Each known bus name, its bus code and the transport buses it is expected with: "SCI", for one,
// expects transport 1 or 5.
const BusName kBusNames[] = {
    {"CAN", kBusCan, {0, 1, 5}},     {"SCI", kBusSci, {1, 5}}, {"QBIC", kBusQbic, {2, 5}},
    {"Class 2", kBusClass2, {3, 5}}, {"LD2", kBusLd2, {5}},
};

} // namespace

uint16_t CLiveDataBase::ReadWordBE(const uint8_t* bytes)
{
    // High byte first: bytes 0x12 and 0x34 give 0x1234.
    return bytes ? static_cast<uint16_t>(bytes[0] << 8 | bytes[1]) : 0;
}

void CLiveDataBase::SetVehicleType(int subType, int transportBus, int ecuType)
{
    m_subType = subType;
    m_transportBus = transportBus;
    m_ecuType = ecuType;
}

void CLiveDataBase::SetUseBus(const std::string& name)
{
    g_EventLog.Info(VLOG_PLACE, "CLiveDataBase::SetUseBus",
                    FormatLogText("BUS:%s m_eTransportBus:%d", name.c_str(), m_transportBus));
    // A transport outside the expected list only raises an assert, and the bus is still taken. An
    // unknown name is logged and leaves the bus as it was.
    for (const BusName& known : kBusNames) {
        if (name != known.name)
            continue;
        const std::vector<int>& expected = known.transports;
        if (std::find(expected.begin(), expected.end(), m_transportBus) == expected.end())
            g_EventLog.Assert(VLOG_PLACE, "CLiveDataBase::SetUseBus");
        m_useBus = known.bus;
        return;
    }
    g_EventLog.Error(VLOG_PLACE, "CLiveDataBase::SetUseBus", name + " IS NOT YET SUPPORTED");
}

CLiveData_EcuBase& CLiveDataBase::GetEcu() const
{
    // The family is told the current bus on every fetch, so each caller sees the bus set last.
    CLiveData_EcuBase& ecu = CLiveData_EcuBase::ByType(m_ecuType);
    ecu.SetUseBus(m_useBus);
    return ecu;
}

bool CLiveDataBase::AcceptsSynthParams() const
{
    return GetEcu().AcceptsSynthParams();
}

void CLiveDataBase::ClearParams()
{
    m_paramList.clear();
    m_banks.clear();
    m_externals.clear();
    m_byAddress16.clear();
    m_used = 0;
    m_capacity = 0;
    ++m_layoutGeneration;
}

bool CLiveDataBase::AddParam(const CParamAddressBase* address, uint8_t size)
{
    if (!address)
        return false;
    // A synthetic parameter the family cannot take is skipped, yet reported as placed.
    if (!AcceptsSynthParams() && address->GetType() == kSynthAddressType)
        return true;
    // A parameter already listed is not added twice; the layout is still redone.
    if (FindParam(*address))
        return LayoutBanks();
    // Inserted before the first entry of the same or smaller size: adding a 2 to sizes 4, 2, 1
    // gives 4, 2 (new), 2, 1.
    const auto before = std::find_if(m_paramList.begin(), m_paramList.end(),
                                     [size](const LiveParamEntry& entry) { return entry.GetSize() <= size; });
    m_paramList.insert(before, LiveParamEntry(address, size));
    return LayoutBanks();
}

const LiveParamEntry* CLiveDataBase::FindParam(const CParamAddressBase& address) const
{
    for (const LiveParamEntry& entry : m_paramList) {
        if (entry.GetAddress()->IsEqual(address))
            return &entry;
    }
    return nullptr;
}

const LiveParamEntry* CLiveDataBase::FindParamByAddress32(uint32_t address) const
{
    for (const LiveParamEntry& entry : m_paramList) {
        if (entry.GetAddress()->GetAddress32() == address)
            return &entry;
    }
    return nullptr;
}

int CLiveDataBase::FindParamsByAddress32(uint32_t address, std::vector<const LiveParamEntry*>& found) const
{
    found.clear();
    for (const LiveParamEntry& entry : m_paramList) {
        if (entry.GetAddress()->GetAddress32() == address)
            found.push_back(&entry);
    }
    return static_cast<int>(found.size());
}

bool CLiveDataBase::LayoutBanks()
{
    m_banks.clear();
    m_externals.clear();
    const CLiveData_EcuBase& ecu = GetEcu();
    const int packetCapacity = ecu.GetPacketCapacity();
    // A positive capacity counts bytes per packet; a negative one counts parameters, each taking
    // one slot.
    const bool inBytes = packetCapacity > 0;
    const int room = std::abs(packetCapacity);
    const int packets = ecu.GetMaxPackets();
    m_banks.assign(static_cast<size_t>(packets), LiveBank());
    std::vector<int> free(static_cast<size_t>(packets), room);
    m_used = 0;
    m_capacity = room * packets;
    bool allPlaced = true;
    for (const LiveParamEntry& entry : m_paramList) {
        // Analog inputs of the tuner take no packet room.
        if (entry.GetAddress()->GetType() == kAnalogAddressType) {
            m_externals.push_back(&entry);
            continue;
        }
        const int need = inBytes ? entry.GetSize() : 1;
        // First fit in packet order. Example: 6 bytes in each of 2 packets and sizes 4, 2, 2, 1
        // give packet 0 the 4 and a 2, and packet 1 the other 2 and the 1; 9 of 12 used is 75 %.
        const auto bank = std::find_if(free.begin(), free.end(), [need](int left) { return left >= need; });
        if (bank == free.end()) {
            // An entry that fits nowhere stays listed but is not streamed, and the result turns
            // false.
            allPlaced = false;
            continue;
        }
        *bank -= need;
        m_banks[static_cast<size_t>(bank - free.begin())].push_back(&entry);
        m_used += need;
    }
    IndexAddresses();
    return allPlaced;
}

void CLiveDataBase::IndexAddresses()
{
    m_byAddress16.clear();
    for (const LiveParamEntry& entry : m_paramList)
        m_byAddress16.emplace_back(static_cast<uint16_t>(entry.GetAddress()->GetAddress32()), &entry);
    std::stable_sort(m_byAddress16.begin(), m_byAddress16.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ++m_layoutGeneration;
}

double CLiveDataBase::GetCapacityUsedPercent() const
{
    return m_capacity > 0 ? m_used * 100.0 / m_capacity : 0.0;
}

std::unique_ptr<CToolCommand> CLiveDataBase::BuildBusFilterCommand() const
{
    const CLiveData_EcuBase& ecu = GetEcu();
    CRpcCommand request;
    request.AddQuery("bus_filter_clear");
    bool anyFilter = false;
    // At most four filter ids, stopping at the first zero.
    for (int i = 0; i < 4 && ecu.GetBusFilterId(i) != 0; ++i) {
        request.AddQuery("bus_filter_set");
        request.ParamInt("address", static_cast<int>(ecu.GetBusFilterId(i)));
        anyFilter = true;
    }
    request.AddQuery("bus_filter_commit");
    // Without any id, the built request is dropped and no command is returned.
    if (!anyFilter)
        return nullptr;
    ecu.AddSessionPacket(request);
    std::unique_ptr<CToolCommand> command = request.ToToolCommand();
    command->SetRetries(2);
    return command;
}

std::unique_ptr<CToolCommand> CLiveDataBase::BuildClearStreamingCommand() const
{
    CRpcCommand request;
    if (!GetEcu().ClearStreamingCommand(request))
        return nullptr;
    std::unique_ptr<CToolCommand> command = request.ToToolCommand();
    command->SetRetries(2);
    return command;
}

int CLiveDataBase::SendRequest(CRpcCommand& request, LiveSend kind)
{
    const int result = SendCommand(request.ToToolCommand(), kind);
    request.Reset();
    return result;
}

bool CLiveDataBase::StartStreaming()
{
    CLiveData_EcuBase& ecu = GetEcu();
    CRpcCommand request;
    // The packet id starts at the family's first and, like the count, is passed to each non-empty
    // bank's definition.
    uint8_t id = static_cast<uint8_t>(ecu.GetPacketId(0));
    int defined = 0;
    bool sendDefinitions = false;
    for (const LiveBank& bank : m_banks) {
        if (!bank.empty())
            sendDefinitions = ecu.DefinePackets(request, bank, defined, id);
    }
    if (sendDefinitions)
        SendRequest(request, LiveSend::Request);
    m_runningTime = 0;
    // With nothing defined, no selection or start is sent, though definitions may already have
    // gone.
    if (defined <= 0) {
        g_EventLog.Info(VLOG_PLACE, "CLiveDataBase::StartStreaming",
                        "No parameter to stream: the stream is not started");
        return false;
    }
    if (ecu.SpecifyPIDs(request, m_banks, *this))
        SendRequest(request, LiveSend::Request);
    // Order: the definitions, then the PID selection, then the start, which is sent as the stream.
    ecu.StreamStartCommand(request, m_banks, m_externals);
    SendRequest(request, LiveSend::Stream);
    return true;
}

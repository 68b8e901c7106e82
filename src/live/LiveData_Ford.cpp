/*
 * Builds Ford's stream definitions and selections, and turns a refused parameter into user text.
 * DefinePackets adds one query per entry. Each query carries a descriptor byte made of the kind
 * (40 for a PID address, 80 otherwise), the size, and the position shifted by 3. Positions start
 * at 1 and grow by each entry's size. SpecifyPIDs then selects each non-empty bank under the same
 * run of ids, and EntryAt maps a flat response index back to its entry across the banks.
 */
#include "live/LiveData_Ford.h"

#include "comm/RpcCommand.h"
#include "data/PidRecord.h"
#include "util/EventLog.h"

namespace {

const uint8_t kPidKind = 0x40;
const uint8_t kMemoryKind = 0x80;
// The descriptor holds the size in its low 3 bits and the position in the next 3.
const unsigned kPositionShift = 3;
// Three bits hold 0 to 7.
const unsigned kLargestPosition = 7;
const unsigned kLargestSize = 7;

} // namespace

bool CLiveData_Ford::DefinePackets(CRpcCommand& request, const LiveBank& bank, int& defined, uint8_t& packetId) const
{
    // A memory entry of 2 bytes at position 1 gives 0x80 + 2 + 8 = 0x8A; a 1-byte PID after it, at
    // position 3, gives 0x40 + 1 + 24 = 0x59.
    unsigned position = 1;
    for (const LiveParamEntry* entry : bank) {
        const bool pid = TypeOf(*entry) == kPidAddressType;
        const unsigned size = entry->GetSize();
        // An overflow is only logged; the query is still added.
        if (position > kLargestPosition || size > kLargestSize)
            g_EventLog.Error(VLOG_PLACE, "CLiveData_Ford::DefinePackets",
                             FormatLogText("position %u and size %u of parameter x%X overflow its descriptor", position,
                                           size, entry->GetAddress()->GetAddress32()));
        const uint8_t descriptor =
            static_cast<uint8_t>((pid ? kPidKind : kMemoryKind) + size + (position << kPositionShift));
        // The prefix is chosen by the family's bus type, while SpecifyPIDs chooses by the bus in
        // use.
        if (GetBusType() == kBusQbic)
            StartPacketQuery(request, {0x10, 0x2C, packetId, descriptor});
        else
            StartPacketQuery(request, {0xA1, packetId, descriptor});
        if (pid)
            AppendAddress16(request, *entry);
        else
            AppendAddress32(request, *entry);
        request.End();
        position += size;
        ++defined;
    }
    // Advanced once per bank, even an empty one, matching SpecifyPIDs.
    NextPacketId(packetId);
    return true;
}

bool CLiveData_Ford::SpecifyPIDs(CRpcCommand& request, const LiveBanks& banks, CLiveDataBase&) const
{
    uint8_t id = static_cast<uint8_t>(GetPacketId(0));
    for (size_t i = 0; i < GetMaxPackets() && i < banks.size(); ++i) {
        // An empty bank gets no selection but still uses up its id.
        if (!banks[i].empty()) {
            if (GetUseBus() == kBusQbic)
                AddPacketQuery(request, {0x10, 0x2A, 0x04, id});
            else
                AddPacketQuery(request, {0xA0, 0x04, id});
        }
        NextPacketId(id);
    }
    return true;
}

// With banks of 3 and 2 entries, position 4 gives the second bank's entry 1; a negative position
// or one past the total gives null.
const LiveParamEntry* CLiveData_Ford::EntryAt(const LiveBanks& banks, int position)
{
    if (position < 0)
        return nullptr;
    size_t remaining = static_cast<size_t>(position);
    for (const LiveBank& bank : banks) {
        if (remaining < bank.size())
            return bank[remaining];
        remaining -= bank.size();
    }
    return nullptr;
}

std::string CLiveData_Ford::GetStreamErrorText(const std::string& busResponse, int responseIndex,
                                               const LiveBanks& banks) const
{
    // A response shorter than four characters compares unequal, so it gives no text.
    if (busResponse.compare(0, 4, "7FA1") != 0)
        return std::string();
    const LiveParamEntry* entry = EntryAt(banks, responseIndex);
    if (!entry)
        return std::string();
    const CPidRecord* record = entry->GetAddress()->GetPidRecord();
    const std::string name = record ? record->GetShortName() : std::string();
    // The generic text is used when the entry has no PID record or its short name is empty.
    if (name.empty())
        return "One if the parameters you selected could not be queried. ";
    return "Parameter '" + name + "' could not be queried. ";
}

// The stream's packets decoded into samples, and the tuner's refusals of a stream start.
#include "comm/CommMessages.h"
#include "comm/RpcCommand.h"
#include "comm/ToolCommand.h"
#include "data/ParamAddressBase.h"
#include "data/ParamValue.h"
#include "data/PidRecord.h"
#include "live/LiveDataBase.h"
#include "live/LiveDataIds.h"
#include "live/LiveData_EcuBase.h"
#include "util/EventLog.h"
#include "xml/XmlDom.h"

#include <algorithm>

namespace {

// An analog input of the tuner: its 32-bit address (first byte 0x4F), then the 2-byte reading.
const uint8_t kAnalogPacketLength = 6;
const uint8_t kAnalogAddressByte = 0x4F;
const uint8_t kAnalogReadingSize = 2;

// Addresses per get_pid_supported request: 30 two-byte addresses, or 15 four-byte ones on the LD2
// bus.
const size_t kPidBatch = 30;
const size_t kLd2PidBatch = 15;

// The bytes of the packet from data on; 0 when data lies beyond its length.
size_t BytesFrom(const LiveDataPacket& packet, const uint8_t* data)
{
    // Example: a length of 10 with data at offset 3 leaves 7; an offset past 10 leaves 0.
    const size_t offset = static_cast<size_t>(data - packet.data);
    return offset <= packet.length ? packet.length - offset : 0;
}

bool IsAnalogInputPacket(const LiveDataPacket& packet)
{
    // Both the exact length and the first byte must match; any other packet goes to the family's
    // parser.
    return packet.length == kAnalogPacketLength && packet.data[0] == kAnalogAddressByte;
}

uint32_t ReadDWordBE(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

void StartPidSupportQuery(CRpcCommand& request, bool ld2)
{
    request.AddQuery("get_pid_supported");
    if (ld2) {
        request.ParamInt("byte_size", 8);
        request.ParamInt("use_ld2", 1);
    }
    // The addresses follow as a byte list, opened here and closed by ClosePidSupportQuery.
    request.BeginBytes("pid_list");
}

std::unique_ptr<CToolCommand> ClosePidSupportQuery(CRpcCommand& request)
{
    // Closes the list, wraps the request with its success and failure notices, and empties it so
    // the same object starts the next batch.
    request.End();
    std::unique_ptr<CToolCommand> command = request.ToToolCommand();
    command->SetRetries(2);
    command->SetSuccessNotification(CommPost::WM_COMM_RESULT, LivePost::ID_COMM_PID_SUPPORT_RESULT,
                                    NotifyText::ReplyText);
    command->SetFailureNotification(CommPost::WM_COMM_RESULT, LivePost::ID_COMM_PID_SUPPORT_FAILED, NotifyText::None);
    request.Reset();
    return command;
}

// Marks a record that needs no question; false for one the tuner is to be asked about.
bool SettleWithoutAsking(CPidRecord& record, bool all)
{
    // Decides in order: DMR and ANALOG records are supported, while SYNTH records and any record
    // of a module other than PCM are not. A PCM record is asked about when its priority is at
    // least 1 or all are wanted; any other is marked unsupported.
    const std::string& readType = record.GetReadType();
    if (readType == "DMR" || readType == "ANALOG") {
        record.SetSupported(true);
    } else if (readType == "SYNTH") {
        record.SetSupported(false);
    } else if (record.GetModuleName() != "PCM") {
        record.SetSupported(false);
    } else if (record.GetPriority() >= 1 || all) {
        record.ClearSupported();
        return false;
    } else {
        record.SetSupported(false);
    }
    return true;
}

} // namespace

void CLiveDataBase::ProcessLiveDataStreamPacket(const LiveDataPacket& packet, bool liveOnly, CLogData& log)
{
    // Every packet, idle ones included, advances the running time before anything else.
    m_runningTime += static_cast<uint32_t>(packet.ReadTimeDelta());
    if (packet.type == kIdlePacketType)
        return; // it carries only the time
    // Analog inputs are recognised before the family parses the packet.
    if (IsAnalogInputPacket(packet)) {
        DecodeAnalogInput(packet, liveOnly, log);
        return;
    }
    const CLiveData_EcuBase& ecu = GetEcu();
    uint8_t bankId = 0;
    const uint8_t* data = nullptr;
    // The family classifies the packet and points data at its values; kinds not handled here are
    // ignored.
    switch (ecu.ParsePacket(packet, bankId, data)) {
    case kBankPacket: DecodeBank(ecu, packet, bankId, data, liveOnly, log); break;
    case kAddressedValue: DecodeAddressed(packet, data, liveOnly, log); break;
    case kSingleValue: DecodeSingleValue(packet, bankId, data, liveOnly, log); break;
    case kShortPacket: ++m_shortPackets; break;
    default: break;
    }
}

void CLiveDataBase::Dispatch(const uint8_t* bytes, uint8_t count, const LiveParamEntry& entry, bool liveOnly,
                             CLogData& log)
{
    CParamValue sample;
    sample.SetRaw(bytes, count);
    // Each sample is stamped with the running time summed so far.
    sample.SetTime(m_runningTime);
    DispatchValue(sample, entry, liveOnly, log);
}

void CLiveDataBase::DecodeAnalogInput(const LiveDataPacket& packet, bool liveOnly, CLogData& log)
{
    const uint32_t address = ReadDWordBE(packet.data);
    const uint8_t* reading = packet.data + 4;
    g_EventLog.Info(VLOG_PLACE, "CLiveDataBase::ProcessLiveDataStreamPacket",
                    FormatLogText("extAddr=x%0X ,data[4,5]=x%X,%X", address, reading[0], reading[1]));
    // Matched on the full 32-bit address; an unlisted input is logged but dropped.
    if (const LiveParamEntry* entry = FindParamByAddress32(address))
        Dispatch(reading, kAnalogReadingSize, *entry, liveOnly, log);
}

void CLiveDataBase::DecodeBank(const CLiveData_EcuBase& ecu, const LiveDataPacket& packet, uint8_t bankId,
                               const uint8_t* data, bool liveOnly, CLogData& log)
{
    const size_t index = ecu.GetPacketIndex(bankId);
    if (!data || index >= ecu.GetMaxPackets() || index >= m_banks.size())
        return;
    const LiveBank& bank = m_banks[index];
    // Only the entries the family counts as defined are read, never more than the bank holds.
    const size_t defined = std::min(ecu.GetDefinedEntryCount(bank), bank.size());
    size_t needed = 0;
    for (size_t i = 0; i < defined; ++i)
        needed += bank[i]->GetSize();
    // All or nothing: sizes 2, 1 and 4 need 7 bytes, so a packet with 6 is counted short and
    // yields no sample.
    if (BytesFrom(packet, data) < needed) {
        ++m_shortPackets;
        return;
    }
    for (size_t i = 0; i < defined; ++i) {
        const LiveParamEntry& entry = *bank[i];
        Dispatch(data, entry.GetSize(), entry, liveOnly, log);
        data += entry.GetSize();
    }
}

void CLiveDataBase::DecodeAddressed(const LiveDataPacket& packet, const uint8_t* data, bool liveOnly, CLogData& log)
{
    if (!data || packet.length < 2) {
        ++m_shortPackets;
        return;
    }
    // The address is the packet's first two bytes, while the value is read from data.
    const uint16_t address = ReadWordBE(packet.data);
    const size_t available = BytesFrom(packet, data);
    // Every listed entry with those low 16 bits gets the same value bytes.
    const auto matches = std::equal_range(m_byAddress16.begin(), m_byAddress16.end(), std::make_pair(address, nullptr),
                                          [](const auto& a, const auto& b) { return a.first < b.first; });
    bool shortValue = false;
    for (auto match = matches.first; match != matches.second; ++match) {
        const LiveParamEntry& entry = *match->second;
        if (entry.GetSize() > available)
            shortValue = true;
        else
            Dispatch(data, entry.GetSize(), entry, liveOnly, log);
    }
    // An entry too long for the bytes is skipped, and the packet is counted short once, however
    // many entries were skipped.
    if (shortValue)
        ++m_shortPackets;
}

void CLiveDataBase::DecodeSingleValue(const LiveDataPacket& packet, uint8_t bankId, const uint8_t* data, bool liveOnly,
                                      CLogData& log)
{
    const size_t available = data ? BytesFrom(packet, data) : 0;
    if (available < 2) { // the entry's index and at least one value byte
        ++m_shortPackets;
        return;
    }
    // A bank id or entry index out of range drops the packet without counting it.
    if (bankId >= m_banks.size() || data[0] >= m_banks[bankId].size())
        return;
    // The value is every byte after the index: with 3 bytes available, the entry at data[0] gets
    // 2.
    Dispatch(data + 1, static_cast<uint8_t>(available - 1), *m_banks[bankId][data[0]], liveOnly, log);
}

std::string CLiveDataBase::GetSteamStartErrorMessage(const std::string& replyText) const
{
    std::string text;
    // Any exception, an unknown ECU type among them, is logged, and the text built so far is
    // returned.
    try {
        const CLiveData_EcuBase& ecu = GetEcu();
        const CXmlDom reply(replyText);
        const TiXmlElement* root = reply.RootElement();
        if (root && root->ValueStr() == "ravl_rpc") {
            int index = 0;
            // The index counts every sibling element, successful ones included.
            for (const TiXmlElement* response = root->FirstChildElement("ravl_rpc_response"); response;
                 response = response->NextSiblingElement(), ++index) {
                const char* status = response->Attribute("status");
                if (status && std::string(status) == "Success")
                    continue;
                const char* busResponse = response->Attribute("bus_response");
                // Each failed response replaces the text, so only the last failure's text is kept.
                text = ecu.GetStreamErrorText(busResponse ? busResponse : "", index, m_banks);
            }
        }
        // The closing advice is added only when some response failed.
        if (!text.empty())
            text += "Unselect the bad parameter(s) and try again.";
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CLiveDataBase::GetSteamStartErrorMessage");
    }
    return text;
}

std::vector<std::unique_ptr<CToolCommand>> CLiveDataBase::BuildPidSupportedCommands(CPidRecordMap& records,
                                                                                    bool all) const
{
    const bool ld2 = GetEcu().GetBusType() == kBusLd2;
    const size_t batch = ld2 ? kLd2PidBatch : kPidBatch;
    std::vector<std::unique_ptr<CToolCommand>> commands;
    CRpcCommand request;
    StartPidSupportQuery(request, ld2);
    size_t appended = 0;
    for (auto& [key, record] : records) {
        if (!record || SettleWithoutAsking(*record, all))
            continue;
        if (ld2)
            request.AppendDWord(record->GetParamAddr());
        else
            request.AppendWord(static_cast<uint16_t>(record->GetParamAddr()));
        // A full batch is closed and a fresh query opened: 65 records to ask about, off LD2, give
        // batches of 30, 30 and 5.
        if (++appended == batch) {
            commands.push_back(ClosePidSupportQuery(request));
            StartPidSupportQuery(request, ld2);
            appended = 0;
        }
    }
    // Only a partly filled batch is closed here; with nothing to ask, no command is returned.
    if (appended > 0)
        commands.push_back(ClosePidSupportQuery(request));
    return commands;
}

#pragma once
// What streaming live values from the tuner needs: the vehicle's engine controller and bus,
// the parameters the user wants and how they are laid out over the controller's data packets
// ("banks"). It asks the controller's family for the requests that define, start and clear the
// stream, and decodes every stream packet into samples. Sending a request and storing a sample
// are the derived engine's business (CLiveData). UI thread only.
#include "comm/LiveDataPacket.h"
#include "data/PidRecordMap.h"
#include "live/LiveBank.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CLiveData_EcuBase;
class CLogData;
class CParamAddressBase;
class CParamValue;
class CRpcCommand;
class CToolCommand;

// How a request travels: a request with a reply, or the stream start whose reply is the
// stream.
enum class LiveSend { Request, Stream };

class CLiveDataBase
{
public:
    static const int kUnset = -1;

    CLiveDataBase() = default;
    CLiveDataBase(const CLiveDataBase&) = delete;
    CLiveDataBase& operator=(const CLiveDataBase&) = delete;
    virtual ~CLiveDataBase() = default;

    // The 16-bit big-endian value of two bytes; 0 for none.
    static uint16_t ReadWordBE(const uint8_t* bytes);
    // Hands a command on; the result is the queue's, 0 when it went nowhere.
    virtual int SendCommand(std::unique_ptr<CToolCommand> command, LiveSend kind) = 0;
    virtual void DispatchValue(const CParamValue& sample, const LiveParamEntry& entry, bool liveOnly,
                               CLogData& log) = 0;
    virtual std::string GetParamText(const CParamAddressBase& address) const = 0;

    // The vehicle, from the tuner's part number.
    void SetVehicleType(int subType, int transportBus, int ecuType);
    // The bus the vehicle answered on: "CAN", "SCI", "QBIC", "Class 2" or "LD2".
    void SetUseBus(const std::string& name);
    void SetParamType(int type) { m_paramType = type; }

    void ClearParams();
    // False when the parameter found no room in any bank; it stays listed but is not streamed.
    bool AddParam(const CParamAddressBase* address, uint8_t size);
    const LiveParamEntry* FindParam(const CParamAddressBase& address) const;
    const LiveParamEntry* FindParamByAddress32(uint32_t address) const;
    int FindParamsByAddress32(uint32_t address, std::vector<const LiveParamEntry*>& found) const;
    bool LayoutBanks();
    double GetCapacityUsedPercent() const;

    // The family of the vehicle's controller, told the bus; throws for an unknown ECU type.
    CLiveData_EcuBase& GetEcu() const;
    bool AcceptsSynthParams() const;

    // None when the family has no bus filter, or nothing to clear.
    std::unique_ptr<CToolCommand> BuildBusFilterCommand() const;
    std::unique_ptr<CToolCommand> BuildClearStreamingCommand() const;
    // Sends the definitions, the selection and the stream start; false when no parameter was
    // defined, so that no stream was asked for.
    bool StartStreaming();
    // Sends the request as it stands and empties it for the next one.
    int SendRequest(CRpcCommand& request, LiveSend kind);
    // The "get_pid_supported" requests for the records, in batches, marking the records that
    // need no question as they go.
    std::vector<std::unique_ptr<CToolCommand>> BuildPidSupportedCommands(CPidRecordMap& records, bool all) const;

    void ProcessLiveDataStreamPacket(const LiveDataPacket& packet, bool liveOnly, CLogData& log);
    // The user's text for a stream start's reply whose responses failed; empty when none did.
    std::string GetSteamStartErrorMessage(const std::string& replyText) const;

    int GetSubType() const { return m_subType; }
    int GetTransportBus() const { return m_transportBus; }
    int GetUseBus() const { return m_useBus; }
    int GetEcuType() const { return m_ecuType; }
    int GetParamType() const { return m_paramType; }
    const std::vector<LiveParamEntry>& GetParamList() const { return m_paramList; }
    const LiveBanks& GetBanks() const { return m_banks; }
    const LiveBank& GetExternals() const { return m_externals; }
    int GetCapacity() const { return m_capacity; }
    int GetUsed() const { return m_used; }
    uint32_t GetRunningTime() const { return m_runningTime; }
    // Stream packets too short for what they should carry: dropped, never decoded.
    uint64_t GetShortPacketCount() const { return m_shortPackets; }

protected:
    // Grows with every change of the parameter list or the layout: entries may have moved.
    uint64_t GetLayoutGeneration() const { return m_layoutGeneration; }

private:
    void DecodeAnalogInput(const LiveDataPacket& packet, bool liveOnly, CLogData& log);
    void DecodeBank(const CLiveData_EcuBase& ecu, const LiveDataPacket& packet, uint8_t bankId, const uint8_t* data,
                    bool liveOnly, CLogData& log);
    void DecodeAddressed(const LiveDataPacket& packet, const uint8_t* data, bool liveOnly, CLogData& log);
    void DecodeSingleValue(const LiveDataPacket& packet, uint8_t bankId, const uint8_t* data, bool liveOnly,
                           CLogData& log);
    void Dispatch(const uint8_t* bytes, uint8_t count, const LiveParamEntry& entry, bool liveOnly, CLogData& log);
    void IndexAddresses();

    int m_subType = kUnset;
    int m_transportBus = kUnset;
    int m_useBus = kUnset;
    int m_ecuType = kUnset;
    int m_paramType = kUnset;
    std::vector<LiveParamEntry> m_paramList;
    LiveBanks m_banks;
    LiveBank m_externals;
    int m_capacity = 0;
    int m_used = 0;
    uint32_t m_runningTime = 0;
    uint64_t m_shortPackets = 0;
    uint64_t m_layoutGeneration = 0;
    // Every entry by the low 16 bits of its address, for the packets that name their value's
    // address; entries of one address keep the list's order.
    std::vector<std::pair<uint16_t, const LiveParamEntry*>> m_byAddress16;
};

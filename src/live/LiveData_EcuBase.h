#pragma once
// An engine-controller family: the geometry of a controller's data stream (how many data
// packets, how much each holds, their ids, the bus filter ids) and the tuner requests that
// define, select, start and clear the stream, and how a stream packet splits into a packet id
// and its values. There is one object per controller kind for the whole process (ByType); the
// live-data engine sets the bus the vehicle answered on before every use. UI thread only.
#include "comm/LiveDataPacket.h"
#include "live/LiveBank.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

class CLiveDataBase;
class CRpcCommand;
class CToolCommand;

// Bus codes of the tuner and of the vehicle.
enum LiveBus : int {
    kBusCan = 0,
    kBusQbic = 2,
    kBusClass2 = 3,
    kBusSci = 4,
    kBusLd2 = 5,
};

// What ParsePacket found in a stream packet.
enum LivePacketKind : int {
    kBankPacket = 0, // the values of a bank, in its order
    kAddressedValue = 1, // one value behind its 16-bit parameter address
    kIgnoredPacket = 2,
    kSingleValue = 3, // one value behind the index of its entry in the bank
    kShortPacket = 4, // too short for the family's own header bytes
};

// One row of the constant attribute table.
struct EcuAttributes
{
    int32_t ecuType;
    int16_t packetCapacity; // positive: bytes per packet; negative: parameters per packet
    uint16_t maxPackets;
    uint8_t firstPacketId;
    uint32_t busFilterIds[4]; // unused ones are 0
    bool acceptsSynthParams;
};

class CLiveData_EcuBase
{
public:
    static const int kHighestEcuType = 21;

    // The family object of the ECU type; throws the formatted "Missing unit type." text for a
    // code outside 0 to 21.
    static CLiveData_EcuBase& ByType(int ecuType);
    // The row of the ECU type; the first row (logged) for a code without one.
    static const EcuAttributes& GetECUAttributes(int ecuType);

    CLiveData_EcuBase() = default;
    CLiveData_EcuBase(const CLiveData_EcuBase&) = delete;
    CLiveData_EcuBase& operator=(const CLiveData_EcuBase&) = delete;
    virtual ~CLiveData_EcuBase() = default;

    virtual int GetEcuType() const = 0;
    virtual int GetBusType() const = 0;
    virtual uint16_t GetMaxPackets() const;
    virtual int GetPacketId(int index) const;
    virtual void NextPacketId(uint8_t& id) const;
    virtual uint8_t GetPacketIndex(uint8_t id) const;
    virtual void AddSessionPacket(CRpcCommand& request) const;
    // The caller owns the command; none when the family needs no session.
    virtual std::unique_ptr<CToolCommand> CreateSessionCommand() const;
    // True when the request holds something to send.
    virtual bool ClearStreamingCommand(CRpcCommand& request) const = 0;
    // Adds the definition of one bank's packet; true when the request is to be sent after the
    // last bank, false when its queries travel with the next request.
    virtual bool DefinePackets(CRpcCommand& request, const LiveBank& bank, int& defined, uint8_t& packetId) const = 0;
    // Adds the selection of the defined packets; true when the request is to be sent.
    virtual bool SpecifyPIDs(CRpcCommand& request, const LiveBanks& banks, CLiveDataBase& engine) const = 0;
    virtual void StreamStartCommand(CRpcCommand& request, const LiveBanks& banks, const LiveBank& externals) const = 0;
    // The user's text for a failed response of the stream start; empty for none.
    virtual std::string GetStreamErrorText(const std::string& busResponse, int responseIndex,
                                           const LiveBanks& banks) const;
    // Never reads beyond the packet's length.
    virtual LivePacketKind ParsePacket(const LiveDataPacket& packet, uint8_t& bankId, const uint8_t*& data) const = 0;
    // How many entries of the bank, from its first on, the packet definition carries.
    virtual size_t GetDefinedEntryCount(const LiveBank& bank) const { return bank.size(); }

    int16_t GetPacketCapacity() const { return Attributes().packetCapacity; }
    uint8_t GetFirstPacketId() const { return Attributes().firstPacketId; }
    uint32_t GetBusFilterId(int index) const;
    bool AcceptsSynthParams() const { return Attributes().acceptsSynthParams; }

    int GetUseBus() const { return m_useBus; }
    void SetUseBus(int bus) { m_useBus = bus; }

    // The analog inputs of the tuner in a stream start: "packet_NN" holds 40 and the address
    // with bit 30 set.
    static void BuildAnalogCommand(CRpcCommand& request, const LiveParamEntry& entry, int packetNumber);
    // Every external from the first number on; returns the next free number.
    static int BuildAnalogCommands(CRpcCommand& request, const LiveBank& externals, int firstNumber);

protected:
    const EcuAttributes& Attributes() const { return GetECUAttributes(GetEcuType()); }

    // Helpers of the families' requests: a "bus_write_packet" query whose "packet" starts with
    // the bytes; Start leaves the byte list open for more, Add closes it.
    static void StartPacketQuery(CRpcCommand& request, std::initializer_list<uint8_t> bytes);
    static void AddPacketQuery(CRpcCommand& request, std::initializer_list<uint8_t> bytes);
    static void AppendAddress16(CRpcCommand& request, const LiveParamEntry& entry);
    static void AppendAddress32(CRpcCommand& request, const LiveParamEntry& entry);
    static uint32_t TypeOf(const LiveParamEntry& entry);

private:
    int m_useBus = kBusCan;
};

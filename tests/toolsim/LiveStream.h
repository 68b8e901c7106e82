#pragma once
// The emulated tuner's live-data stream for a GM CAN controller: the program defines data
// packets ("2C id pids..."), selects them ("AA 04 ids") and clears them ("AA 00 ids") with
// bus_write_packet, and names analog inputs in bus_stream_start. While the stream runs, every
// interval brings one packet per selected definition (the packet id, then each PID's value)
// and one per analog input (its address and the 2-byte reading); with nothing to send the
// tuner sends idle packets.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class CEngineModel;

const uint8_t kDataPacketType = 0x01;

class CLiveStream
{
public:
    // One bus_write_packet; false when the bytes mean nothing to the stream.
    bool WritePacket(const std::vector<uint8_t>& bytes);
    // The stream request's analog inputs ("packet_NN" attributes of 40 and a 32-bit address).
    void SetAnalogInputs(std::vector<uint32_t> addresses) { m_analog = std::move(addresses); }
    // Packets of the next interval in their wire form. The first carries the time since the
    // last interval.
    std::vector<uint8_t> Interval(uint32_t nowMs, const CEngineModel& engine, bool idleOnly);
    void Restart(uint32_t nowMs) { m_lastMs = nowMs; }

    size_t SelectedCount() const { return m_selected.size(); }

private:
    void AppendPacket(std::vector<uint8_t>& out, uint8_t type, const std::vector<uint8_t>& data, uint32_t nowMs);

    std::map<uint8_t, std::vector<uint16_t>> m_definitions;
    std::vector<uint8_t> m_selected;
    std::vector<uint32_t> m_analog;
    uint32_t m_lastMs = 0;
};

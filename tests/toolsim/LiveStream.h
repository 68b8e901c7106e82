#pragma once
// The emulated tuner's live-data stream, for every engine-controller family. The program
// defines and selects data packets with bus_write_packet in the dialect of the controller's
// bus and names the stream in its stream request; while the stream runs, every interval brings
// what a tuner on that bus sends:
//   - GM CAN: one frame per selected packet id (DPID): the id and 7 data bytes, zero-padded;
//   - GM Class 2: the id and 6 data bytes, zero-padded;
//   - Ford CAN: a frame byte, E0 (a data response), the id and 5 data bytes, zero-padded;
//   - DCX over SCI: per packet named in the stream request, the id and its result bytes, each
//     value at the offset its selection gave;
//   - DCX CAN and Ford QBIC (the tuner asks for each parameter): the 16-bit address and the
//     value, per parameter;
//   - LD2: the parameter's index in the stream request and its value, per parameter;
// and, on every bus, one packet per analog input (its address and the 2-byte reading). With
// nothing to send the tuner sends idle packets. Values come from the engine model (zeros for a
// parameter it does not know).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CEngineModel;
struct RpcQuery;

const uint8_t kDataPacketType = 0x01;

class CLiveStream
{
public:
    // One bus_write_packet; false when the bytes mean nothing to the stream.
    bool WritePacket(const std::vector<uint8_t>& bytes);
    // The stream request (bus_stream_start or ld2_stream_start) decides what the stream sends.
    void StartStream(const RpcQuery& query);
    // Packets of the next interval in their wire form. The first carries the time since the
    // last interval.
    std::vector<uint8_t> Interval(uint32_t nowMs, const CEngineModel& engine, bool idleOnly);
    void Restart(uint32_t nowMs) { m_lastMs = nowMs; }

    size_t SelectedCount() const { return m_selected.size(); }

private:
    // One value in a packet: its address, its size and, over SCI, where it lies.
    struct Slot
    {
        uint32_t address;
        uint8_t size;
        uint8_t offset;
    };
    // A data packet as the program defined it, with the bytes of a frame around its values.
    struct Definition
    {
        std::vector<uint8_t> header; // before the packet id
        std::vector<Slot> values;
        size_t dataBytes = 0; // the frame's data bytes after the id, values zero-padded
    };
    enum class Layout { Frames, Polled, Sci, Ld2 };

    bool WriteGmCan(const std::vector<uint8_t>& bytes);
    bool WriteClass2(const std::vector<uint8_t>& bytes);
    bool WriteFord(const std::vector<uint8_t>& bytes);
    bool WriteSci(const std::vector<uint8_t>& bytes);
    void Select(uint8_t id);
    void ClearAll();
    void AppendPacket(std::vector<uint8_t>& out, uint8_t type, const std::vector<uint8_t>& data, uint32_t nowMs);
    std::vector<uint8_t> FramePacket(uint8_t id, const Definition& definition, const CEngineModel& engine,
                                     uint32_t nowMs) const;
    std::vector<uint8_t> SciPacket(uint8_t id, const Definition& definition, const CEngineModel& engine,
                                   uint32_t nowMs) const;

    std::map<uint8_t, Definition> m_definitions;
    std::vector<uint8_t> m_selected;
    Layout m_layout = Layout::Frames;
    std::vector<Slot> m_polled; // the parameters of a polled or LD2 stream, in their order
    std::vector<uint32_t> m_analog;
    uint32_t m_lastMs = 0;
};

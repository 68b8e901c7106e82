#include "LiveStream.h"

#include "EngineModel.h"
#include "ToolReplies.h"
#include "util/TextHelpers.h"

#include <algorithm>

namespace {

// GM CAN: 2C defines, AA 04 selects, AA 00 clears.
const uint8_t kGmDefine = 0x2C;
const uint8_t kGmControl = 0xAA;
const uint8_t kSelect = 0x04;
const uint8_t kClear = 0x00;
const size_t kGmCanDataBytes = 7;
// GM Class 2: requests to the controller begin 6C 10 F0; 2C defines, 2A 14 and 2A 24 select,
// 2A 00 stops.
const uint8_t kClass2Header[] = {0x6C, 0x10, 0xF0};
const uint8_t kClass2Select = 0x2A;
const size_t kClass2DataBytes = 6;
// Ford: A1 defines, A0 04 selects and A0 0A clears on CAN; 10 2C and 10 2A 04 on QBIC.
const uint8_t kFordCanDefine = 0xA1;
const uint8_t kFordCanControl = 0xA0;
const uint8_t kFordQbic = 0x10;
const uint8_t kFordDataResponse = 0xE0;
const size_t kFordCanDataBytes = 5;
// DCX over SCI: BC 01 defines a packet of a size, BC 03 places a value in it, BC 07 stops.
const uint8_t kSciControl = 0xBC;
const uint8_t kSciDefine = 0x01;
const uint8_t kSciSelect = 0x03;
const uint8_t kSciStop = 0x07;
const uint8_t kSciSend = 0xBA;
const uint8_t kReadByAddress = 0x22;
const uint8_t kAnalogPrefix = 0x40;

uint8_t SizeOf(uint32_t address)
{
    const uint8_t size = CEngineModel::PidSize(address);
    return size ? size : 1;
}

// The value of a parameter at that moment, in exactly size bytes.
std::vector<uint8_t> ValueOf(uint32_t address, size_t size, const CEngineModel& engine, uint32_t nowMs)
{
    std::vector<uint8_t> value = address <= 0xFFFF ? engine.EncodePid(address, nowMs) : std::vector<uint8_t>();
    value.resize(size, 0);
    return value;
}

uint32_t Word(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 8 | bytes[at + 1];
}

uint32_t DWord(const std::vector<uint8_t>& bytes, size_t at)
{
    return Word(bytes, at) << 16 | Word(bytes, at + 2);
}

bool StartsWith(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> start)
{
    return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}

} // namespace

bool CLiveStream::WritePacket(const std::vector<uint8_t>& bytes)
{
    return WriteGmCan(bytes) || WriteClass2(bytes) || WriteFord(bytes) || WriteSci(bytes);
}

void CLiveStream::Select(uint8_t id)
{
    if (m_definitions.count(id) && std::find(m_selected.begin(), m_selected.end(), id) == m_selected.end())
        m_selected.push_back(id);
}

void CLiveStream::ClearAll()
{
    m_selected.clear();
    m_definitions.clear();
}

bool CLiveStream::WriteGmCan(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() >= 2 && bytes[0] == kGmDefine) {
        Definition& definition = m_definitions[bytes[1]];
        definition = Definition{{}, {}, kGmCanDataBytes};
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            definition.values.push_back({Word(bytes, i), SizeOf(Word(bytes, i)), 0});
        return true;
    }
    if (StartsWith(bytes, {kGmControl, kSelect})) {
        for (size_t i = 2; i < bytes.size(); ++i)
            Select(bytes[i]);
        return true;
    }
    if (StartsWith(bytes, {kGmControl, kClear})) {
        for (size_t i = 2; i < bytes.size(); ++i) {
            m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), bytes[i]), m_selected.end());
            m_definitions.erase(bytes[i]);
        }
        if (bytes.size() == 2)
            ClearAll();
        return true;
    }
    return false;
}

// A definition names one memory address (4 bytes with bit 31), two PIDs, or one PID and FF FF.
bool CLiveStream::WriteClass2(const std::vector<uint8_t>& bytes)
{
    if (!StartsWith(bytes, {kClass2Header[0], kClass2Header[1], kClass2Header[2]}) || bytes.size() < 5)
        return false;
    if (bytes[3] == kGmDefine && bytes.size() >= 10) {
        Definition& definition = m_definitions[bytes[4]];
        definition = Definition{{}, {}, kClass2DataBytes};
        const uint8_t total = static_cast<uint8_t>((bytes[5] & 0x3F) - 8);
        if ((bytes[5] & 0x80) && (bytes[6] & 0x80)) {
            definition.values.push_back({DWord(bytes, 6), total, 0});
        } else if (Word(bytes, 8) == 0xFFFF) {
            definition.values.push_back({Word(bytes, 6), total, 0});
        } else {
            definition.values.push_back({Word(bytes, 6), SizeOf(Word(bytes, 6)), 0});
            definition.values.push_back({Word(bytes, 8), SizeOf(Word(bytes, 8)), 0});
        }
        return true;
    }
    if (bytes[3] == kClass2Select && bytes[4] == kClear) {
        ClearAll();
        return true;
    }
    if (bytes[3] == kClass2Select) {
        for (size_t i = 5; i < bytes.size(); ++i)
            Select(bytes[i]);
        return true;
    }
    return false;
}

// Each definition adds one value at its position (bits 3 to 5 of the descriptor); position 1
// starts the packet anew.
bool CLiveStream::WriteFord(const std::vector<uint8_t>& bytes)
{
    const bool qbic = StartsWith(bytes, {kFordQbic, kGmDefine});
    if ((qbic && bytes.size() >= 6) || (bytes.size() >= 5 && bytes[0] == kFordCanDefine)) {
        const size_t at = qbic ? 2 : 1;
        const uint8_t id = bytes[at];
        const uint8_t descriptor = bytes[at + 1];
        const bool pid = (descriptor & 0xC0) == 0x40;
        if (bytes.size() < at + 2 + (pid ? 2 : 4))
            return false;
        Definition& definition = m_definitions[id];
        if (((descriptor >> 3) & 0x07) == 1)
            definition = Definition{{0x00, kFordDataResponse}, {}, kFordCanDataBytes};
        const uint32_t address = pid ? Word(bytes, at + 2) : DWord(bytes, at + 2);
        definition.values.push_back({address, static_cast<uint8_t>(descriptor & 0x07), 0});
        return true;
    }
    if (StartsWith(bytes, {kFordCanControl, kSelect}) && bytes.size() >= 3) {
        Select(bytes[2]);
        return true;
    }
    if (StartsWith(bytes, {kFordQbic, kClass2Select, kSelect}) && bytes.size() >= 4) {
        Select(bytes[3]);
        return true;
    }
    if (StartsWith(bytes, {kFordCanControl, 0x0A})) {
        ClearAll();
        return true;
    }
    return false;
}

bool CLiveStream::WriteSci(const std::vector<uint8_t>& bytes)
{
    if (StartsWith(bytes, {kSciControl, kSciStop})) {
        m_selected.clear();
        return true;
    }
    if (StartsWith(bytes, {kSciControl, kSciDefine}) && bytes.size() >= 5) {
        m_definitions[bytes[2]] = Definition{{}, {}, bytes[3]};
        return true;
    }
    if (StartsWith(bytes, {kSciControl, kSciSelect}) && bytes.size() >= 7) {
        const auto definition = m_definitions.find(bytes[2]);
        if (definition == m_definitions.end())
            return false;
        definition->second.values.push_back({Word(bytes, 5), bytes[4], bytes[3]});
        return true;
    }
    return false;
}

void CLiveStream::StartStream(const RpcQuery& query)
{
    m_analog.clear();
    m_polled.clear();
    if (query.name == "ld2_stream_start") {
        m_layout = Layout::Ld2;
        for (int i = 0;; ++i) {
            const std::vector<uint8_t> address = HexBytes(query.Attribute(FormatC("p%02x", i)));
            const std::vector<uint8_t> size = HexBytes(query.Attribute(FormatC("s%02x", i)));
            if (address.size() != 4 || size.size() != 1)
                break;
            m_polled.push_back({DWord(address, 0), size[0], 0});
        }
    } else {
        m_layout = query.Attribute("interactive") == "1" ? Layout::Polled : Layout::Frames;
    }
    for (const auto& attribute : query.attributes) {
        if (attribute.first.compare(0, 7, "packet_") != 0)
            continue;
        const std::vector<uint8_t> bytes = HexBytes(attribute.second);
        if (bytes.size() == 5 && bytes[0] == kAnalogPrefix) {
            m_analog.push_back(DWord(bytes, 1));
        } else if (bytes.size() == 3 && bytes[0] == kSciSend) {
            m_layout = Layout::Sci;
            m_selected.push_back(bytes[1]);
        } else if (m_layout == Layout::Polled && (bytes.size() == 2 || bytes.size() == 3)) {
            const uint32_t address = Word(bytes, bytes.size() - 2);
            if (bytes.size() == 2 || bytes[0] == kReadByAddress)
                m_polled.push_back({address, SizeOf(address), 0});
        }
    }
}

void CLiveStream::AppendPacket(std::vector<uint8_t>& out, uint8_t type, const std::vector<uint8_t>& data,
                               uint32_t nowMs)
{
    const uint32_t delta = std::min<uint32_t>(nowMs - m_lastMs, 0xFFFF);
    m_lastMs = nowMs;
    out.push_back(type);
    out.push_back(static_cast<uint8_t>(delta >> 8));
    out.push_back(static_cast<uint8_t>(delta));
    out.push_back(static_cast<uint8_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

std::vector<uint8_t> CLiveStream::FramePacket(uint8_t id, const Definition& definition, const CEngineModel& engine,
                                              uint32_t nowMs) const
{
    std::vector<uint8_t> values;
    for (const Slot& slot : definition.values) {
        const std::vector<uint8_t> value = ValueOf(slot.address, slot.size, engine, nowMs);
        values.insert(values.end(), value.begin(), value.end());
    }
    values.resize(definition.dataBytes, 0);
    std::vector<uint8_t> frame = definition.header;
    frame.push_back(id);
    frame.insert(frame.end(), values.begin(), values.end());
    return frame;
}

std::vector<uint8_t> CLiveStream::SciPacket(uint8_t id, const Definition& definition, const CEngineModel& engine,
                                            uint32_t nowMs) const
{
    std::vector<uint8_t> packet(1 + definition.dataBytes, 0);
    packet[0] = id;
    for (const Slot& slot : definition.values) {
        const std::vector<uint8_t> value = ValueOf(slot.address, slot.size, engine, nowMs);
        for (size_t i = 0; i < value.size() && 1 + slot.offset + i < packet.size(); ++i)
            packet[1 + slot.offset + i] = value[i];
    }
    return packet;
}

std::vector<uint8_t> CLiveStream::Interval(uint32_t nowMs, const CEngineModel& engine, bool idleOnly)
{
    std::vector<uint8_t> out;
    const bool polled = m_layout == Layout::Polled || m_layout == Layout::Ld2;
    const bool nothing = polled ? m_polled.empty() : m_selected.empty();
    if (idleOnly || (nothing && m_analog.empty())) {
        AppendPacket(out, 0xAA, {}, nowMs);
        return out;
    }
    if (polled) {
        for (size_t i = 0; i < m_polled.size(); ++i) {
            const Slot& slot = m_polled[i];
            std::vector<uint8_t> data;
            if (m_layout == Layout::Ld2)
                data.push_back(static_cast<uint8_t>(i));
            else
                data = {static_cast<uint8_t>(slot.address >> 8), static_cast<uint8_t>(slot.address)};
            const std::vector<uint8_t> value = ValueOf(slot.address, slot.size, engine, nowMs);
            data.insert(data.end(), value.begin(), value.end());
            AppendPacket(out, kDataPacketType, data, nowMs);
        }
    } else {
        for (const uint8_t id : m_selected) {
            const auto definition = m_definitions.find(id);
            if (definition == m_definitions.end())
                continue;
            const bool sci = m_layout == Layout::Sci;
            AppendPacket(out, kDataPacketType,
                         sci ? SciPacket(id, definition->second, engine, nowMs)
                             : FramePacket(id, definition->second, engine, nowMs),
                         nowMs);
        }
    }
    for (const uint32_t address : m_analog) {
        const int input = static_cast<int>(0x0FFFFFFEu - (address & ~0x40000000u));
        const uint16_t reading = engine.AnalogReading(input, nowMs);
        const std::vector<uint8_t> data{static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
                                        static_cast<uint8_t>(address >> 8),  static_cast<uint8_t>(address),
                                        static_cast<uint8_t>(reading >> 8),  static_cast<uint8_t>(reading)};
        AppendPacket(out, kDataPacketType, data, nowMs);
    }
    return out;
}

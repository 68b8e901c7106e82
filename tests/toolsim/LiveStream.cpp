#include "LiveStream.h"

#include "EngineModel.h"

#include <algorithm>

namespace {

const uint8_t kDefinePacket = 0x2C;
const uint8_t kPacketControl = 0xAA;
const uint8_t kSelect = 0x04;
const uint8_t kClear = 0x00;

} // namespace

bool CLiveStream::WritePacket(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() >= 2 && bytes[0] == kDefinePacket) {
        std::vector<uint16_t>& pids = m_definitions[bytes[1]];
        pids.clear();
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            pids.push_back(static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1]));
        return true;
    }
    if (bytes.size() >= 2 && bytes[0] == kPacketControl && bytes[1] == kSelect) {
        for (size_t i = 2; i < bytes.size(); ++i) {
            if (m_definitions.count(bytes[i]) &&
                std::find(m_selected.begin(), m_selected.end(), bytes[i]) == m_selected.end())
                m_selected.push_back(bytes[i]);
        }
        return true;
    }
    if (bytes.size() >= 2 && bytes[0] == kPacketControl && bytes[1] == kClear) {
        for (size_t i = 2; i < bytes.size(); ++i) {
            m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), bytes[i]), m_selected.end());
            m_definitions.erase(bytes[i]);
        }
        return true;
    }
    return false;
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

std::vector<uint8_t> CLiveStream::Interval(uint32_t nowMs, const CEngineModel& engine, bool idleOnly)
{
    std::vector<uint8_t> out;
    if (idleOnly || (m_selected.empty() && m_analog.empty())) {
        AppendPacket(out, 0xAA, {}, nowMs);
        return out;
    }
    for (const uint8_t id : m_selected) {
        std::vector<uint8_t> data{id};
        for (const uint16_t pid : m_definitions[id]) {
            std::vector<uint8_t> value = engine.EncodePid(pid, nowMs);
            if (value.empty())
                value.push_back(0); // a PID this vehicle lacks still takes its place
            data.insert(data.end(), value.begin(), value.end());
        }
        AppendPacket(out, kDataPacketType, data, nowMs);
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

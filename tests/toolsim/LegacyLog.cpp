#include "LegacyLog.h"

#include "EngineModel.h"

#include <algorithm>

namespace {

const uint8_t SOH = 0x01;
const uint8_t STX = 0x02;
const uint8_t kPadding = 0x1A;
const uint16_t kEndMarker = 0xFFFF;

void AppendU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendRecord(std::vector<uint8_t>& out, uint32_t ms, uint16_t pid, const std::vector<uint8_t>& value)
{
    AppendU32(out, ms);
    out.push_back(static_cast<uint8_t>(pid >> 8));
    out.push_back(static_cast<uint8_t>(pid));
    out.push_back(static_cast<uint8_t>(value.size()));
    uint8_t data[5] = {};
    std::copy_n(value.begin(), std::min<size_t>(value.size(), sizeof data), data);
    out.insert(out.end(), data, data + sizeof data);
}

} // namespace

std::vector<uint8_t> BuildLegacyLog(const CEngineModel& engine, int samples, uint32_t intervalMs)
{
    static const char kSignature[] = "SIMPLEPACBEGI2";
    std::vector<uint8_t> log(kSignature, kSignature + 14);
    log.resize(32, 0); // the signature field's last two bytes and the reserved fields
    const uint16_t logged[] = {0x0C, 0x0D, 0x05, 0x11};
    for (int n = 0; n < samples; ++n) {
        const uint32_t ms = static_cast<uint32_t>(n) * intervalMs;
        for (const uint16_t pid : logged)
            AppendRecord(log, ms, pid, engine.EncodePid(pid, ms));
    }
    AppendRecord(log, static_cast<uint32_t>(samples) * intervalMs, kEndMarker, {});
    return log;
}

std::vector<uint8_t> FrameBlock(uint8_t number, const uint8_t* data, size_t blockSize, bool corrupt)
{
    std::vector<uint8_t> block{blockSize == 1024 ? STX : SOH, number, static_cast<uint8_t>(number ^ 0xFF)};
    uint8_t sum = 0;
    for (size_t i = 0; i < blockSize; ++i) {
        block.push_back(data[i]);
        sum = static_cast<uint8_t>(sum + data[i]);
    }
    block.push_back(corrupt ? static_cast<uint8_t>(sum ^ 0x5A) : sum);
    return block;
}

std::vector<uint8_t> PadToBlocks(std::vector<uint8_t> data, size_t blockSize)
{
    const size_t blocks = (data.size() + blockSize - 1) / blockSize;
    data.resize(blocks * blockSize, kPadding);
    return data;
}

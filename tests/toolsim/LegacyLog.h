#pragma once
// What a legacy tuner uploads: its binary log ("SIMPLEPACBEGI2" and 12-byte PID records), cut
// into numbered blocks of the block transfer with an 8-bit checksum.
#include <cstddef>
#include <cstdint>
#include <vector>

class CEngineModel;

// samples records of each logged PID, intervalMs apart, then the end marker.
std::vector<uint8_t> BuildLegacyLog(const CEngineModel& engine, int samples, uint32_t intervalMs);

// The block numbered number (modulo 256) of blockSize bytes (128 or 1024) as it goes on the
// line: header, number, its complement, the data and the checksum. A corrupt block carries a
// wrong checksum.
std::vector<uint8_t> FrameBlock(uint8_t number, const uint8_t* data, size_t blockSize, bool corrupt);

// The data padded with 0x1A to whole blocks.
std::vector<uint8_t> PadToBlocks(std::vector<uint8_t> data, size_t blockSize);

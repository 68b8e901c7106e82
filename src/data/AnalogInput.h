#pragma once
// One analog input channel of the tuner for an external sensor, as the tuner describes it.
#include <cstdint>
#include <string>

class CAnalogInput
{
public:
    // The parameter address of an input: (0x0FFFFFFE - id) | 0x40000000.
    static uint32_t AddressOf(int32_t id);

    bool IsValid() const { return !name.empty() && !units.empty(); }

    // The largest magnitude an end of the range may have. The converter holds the span in
    // thousandths as a 64-bit integer: ends of this size span 2e18 of its 9.2e18.
    static constexpr double kMaxRangeEnd = 1e15;

    int32_t id = -1;
    uint32_t address = 0;
    int32_t channel = -1;
    std::string name;
    std::string units;
    float high = 0.0f;
    float low = 0.0f;
    std::string module = "Analog";
};

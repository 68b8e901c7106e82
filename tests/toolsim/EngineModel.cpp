/*
 * Models an engine driven over a repeating 60-second cycle and encodes its state as parameter
 * bytes and analog readings. At derives every quantity from the elapsed milliseconds alone, so the
 * same time always gives the same values. EncodePid and AnalogReading each call At and scale one
 * quantity into a clamped integer. SupportedPids is the single table of parameter numbers and byte
 * sizes; IsSupported and PidSize search it, and the sizes must match what EncodePid's switch
 * returns.
 */
#include "EngineModel.h"

#include <algorithm>
#include <cmath>

namespace {

const double kCycleSeconds = 60.0;
const double kIdleRpm = 750.0;
const double kDisplacementLitres = 5.7;
const double kAirDensityGramsPerLitre = 1.18;
// Road speed per 1000 rpm in each gear, and the speed up to which each gear is used.
const double kKmhPer1000Rpm[] = {8.5, 14.0, 21.0, 29.0, 37.0, 46.0};
const double kGearTopKmh[] = {18.0, 32.0, 50.0, 68.0, 85.0, 1000.0};

// The car's speed and throttle over one drive cycle.
void DriveCycle(double seconds, double& speedKmh, double& throttle)
{
    // Wrapping the time makes the cycle repeat, so 70 s behaves like 10 s.
    const double t = std::fmod(seconds, kCycleSeconds);
    if (t < 10.0) { // idle at a stop
        speedKmh = 0;
        throttle = 0;
    } else if (t < 25.0) { // pull away to 90 km/h
        const double share = (t - 10.0) / 15.0;
        // Eases out: at share 0.5 the speed is 90 × 0.75 = 67.5 km/h, and it reaches 90 at t = 25,
        // where cruise starts at exactly 90.
        speedKmh = 90.0 * (1.0 - (1.0 - share) * (1.0 - share));
        throttle = 45.0 - 20.0 * share;
    } else if (t < 45.0) { // cruise
        speedKmh = 90.0 + 2.0 * std::sin((t - 25.0) / 3.0);
        throttle = 16.0 + 1.5 * std::sin((t - 25.0) / 3.0);
    } else { // coast to a stop
        const double share = (t - 45.0) / 15.0;
        speedKmh = 90.0 * (1.0 - share);
        throttle = 0;
    }
}

// Below 3 km/h this gives gear 0. Otherwise it picks the first gear whose top speed is not
// exceeded, counted from 1: 40 km/h passes 18 and 32 and stops at 50, giving gear 3. The loop
// bound caps it at sixth.
int GearFor(double speedKmh)
{
    if (speedKmh < 3.0)
        return 0;
    int gear = 0;
    while (gear < 5 && speedKmh > kGearTopKmh[gear])
        ++gear;
    return gear + 1;
}

uint8_t Byte(double value)
{
    // Rounds, then clamps, so negative or oversized values saturate at 0 or 255 instead of
    // wrapping.
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

std::vector<uint8_t> Word(double value)
{
    const long word = std::clamp(std::lround(value), 0L, 65535L);
    // High byte first: 3000 rpm × 4 = 12000 becomes 0x2E, 0xE0.
    return {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
}

} // namespace

EngineState CEngineModel::At(uint32_t ms) const
{
    const double seconds = ms / 1000.0;
    EngineState state;
    state.runSeconds = seconds;
    DriveCycle(seconds, state.speedKmh, state.throttlePercent);
    state.gear = GearFor(state.speedKmh);
    // In gear, rpm follows road speed and never drops below idle: 40 km/h in third gives 40000 /
    // 21 ≈ 1905 rpm.
    state.rpm = state.gear == 0 ? kIdleRpm + 15.0 * std::sin(seconds * 2.0)
                                : std::max(kIdleRpm, state.speedKmh * 1000.0 / kKmhPer1000Rpm[state.gear - 1]);

    state.baroKpa = 100.0;
    state.loadPercent = std::clamp(18.0 + 1.6 * state.throttlePercent + state.rpm / 400.0, 0.0, 100.0);
    state.mapKpa = state.baroKpa * (0.25 + 0.72 * state.loadPercent / 100.0);
    // Speed-density: each revolution draws half the displacement at manifold density.
    const double volumetricEfficiency = 0.55 + 0.3 * state.loadPercent / 100.0;
    // rpm/120 is revolutions per second times one half. At idle (load ≈ 19.9%, MAP ≈ 39.3 kPa, VE
    // ≈ 0.61) this comes to about 10 g/s.
    state.mafGramsPerSecond = state.rpm / 120.0 * kDisplacementLitres * (state.mapKpa / state.baroKpa) *
                              volumetricEfficiency * kAirDensityGramsPerLitre;

    // Rises from 0 towards 1 with a 240 s time constant, so coolant approaches 90 C.
    const double warm = 1.0 - std::exp(-seconds / 240.0);
    state.ambientC = 22.0;
    state.coolantC = 20.0 + 70.0 * warm;
    state.oilC = 20.0 + 75.0 * (1.0 - std::exp(-seconds / 420.0));
    state.intakeAirC = state.ambientC + 6.0 * warm + (state.speedKmh < 5.0 ? 4.0 : 0.0);
    state.timingDeg = 10.0 + 24.0 * (1.0 - state.loadPercent / 100.0) + state.rpm / 1000.0;
    state.shortTrimPercent = 2.0 * std::sin(seconds * 1.3);
    state.longTrimPercent = 3.1;
    state.fuelLevelPercent = 62.0 - seconds / 600.0;
    state.moduleVolts = 14.1 + 0.05 * std::sin(seconds * 7.0);
    // The sine applies only to the 14.7 branch; above 35% throttle the ratio is a fixed 12.8.
    state.airFuelRatio = state.throttlePercent > 35.0 ? 12.8 : 14.7 + 0.3 * std::sin(seconds * 1.3);
    return state;
}

const std::vector<EnginePid>& CEngineModel::SupportedPids()
{
    static const std::vector<EnginePid> pids = {
        {0x04, 1}, {0x05, 1}, {0x06, 1}, {0x07, 1}, {0x0B, 1}, {0x0C, 2}, {0x0D, 1}, {0x0E, 1}, {0x0F, 1},
        {0x10, 2}, {0x11, 1}, {0x1F, 2}, {0x2F, 1}, {0x33, 1}, {0x42, 2}, {0x46, 1}, {0x5C, 1},
    };
    return pids;
}

bool CEngineModel::IsSupported(uint32_t pid)
{
    // Size 0 is what PidSize returns for a number missing from the table.
    return PidSize(pid) != 0;
}

uint8_t CEngineModel::PidSize(uint32_t pid)
{
    for (const EnginePid& known : SupportedPids()) {
        if (known.pid == pid)
            return known.size;
    }
    return 0;
}

std::vector<uint8_t> CEngineModel::EncodePid(uint32_t pid, uint32_t ms) const
{
    const EngineState s = At(ms);
    switch (pid) {
    case 0x04: return {Byte(s.loadPercent * 255.0 / 100.0)};
    case 0x05: return {Byte(s.coolantC + 40.0)};
    // Maps -100..+100% onto 0..256 around 128; Byte clamps the top to 255.
    case 0x06: return {Byte(s.shortTrimPercent * 128.0 / 100.0 + 128.0)};
    case 0x07: return {Byte(s.longTrimPercent * 128.0 / 100.0 + 128.0)};
    case 0x0B: return {Byte(s.mapKpa)};
    case 0x0C: return Word(s.rpm * 4.0);
    case 0x0D: return {Byte(s.speedKmh)};
    case 0x0E: return {Byte((s.timingDeg + 64.0) * 2.0)};
    case 0x0F: return {Byte(s.intakeAirC + 40.0)};
    case 0x10: return Word(s.mafGramsPerSecond * 100.0);
    case 0x11: return {Byte(s.throttlePercent * 255.0 / 100.0)};
    case 0x1F: return Word(s.runSeconds);
    case 0x2F: return {Byte(s.fuelLevelPercent * 255.0 / 100.0)};
    case 0x33: return {Byte(s.baroKpa)};
    case 0x42: return Word(s.moduleVolts * 1000.0);
    case 0x46: return {Byte(s.ambientC + 40.0)};
    case 0x5C: return {Byte(s.oilC + 40.0)};
    default: return {};
    }
}

uint16_t CEngineModel::AnalogReading(int input, uint32_t ms) const
{
    const EngineState s = At(ms);
    // Input 0: wide-band lambda sensor reading 10 to 20 AFR over 0 to 5 V; input 1: exhaust
    // gas temperature, 0 to 1000 C over the same range.
    const double share = input == 0 ? (s.airFuelRatio - 10.0) / 10.0 : (250.0 + 3.0 * s.loadPercent) / 1000.0;
    // Any input other than 0 takes the temperature branch. AFR 14.7 gives 0.47 × 1023 ≈ 481.
    return static_cast<uint16_t>(std::clamp(std::lround(share * 1023.0), 0L, 1023L));
}

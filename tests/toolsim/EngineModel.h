#pragma once
// The emulated tuner's vehicle: a 5.7-litre petrol engine in a car that repeats a one-minute
// drive (idle, pull away through the gears, cruise, coast to a stop) while it warms up. Every
// value is a function of the time since the engine started, so the same moment always reads
// the same, and the values agree with each other: speed follows engine speed through the gear,
// airflow follows engine speed and manifold pressure, and so on.
#include <cstdint>
#include <vector>

struct EngineState
{
    double rpm = 0;
    double speedKmh = 0;
    int gear = 0; // 0: neutral
    double throttlePercent = 0;
    double loadPercent = 0;
    double mapKpa = 0;
    double baroKpa = 0;
    double mafGramsPerSecond = 0;
    double coolantC = 0;
    double intakeAirC = 0;
    double oilC = 0;
    double ambientC = 0;
    double timingDeg = 0;
    double shortTrimPercent = 0;
    double longTrimPercent = 0;
    double fuelLevelPercent = 0;
    double moduleVolts = 0;
    double runSeconds = 0;
    double airFuelRatio = 0; // what a wide-band sensor on the first analog input reads
};

// One standard (mode $01) parameter the engine reports: its number, its size on the wire and
// its encoding as SAE J1979 defines it.
struct EnginePid
{
    uint16_t pid;
    uint8_t size;
};

class CEngineModel
{
public:
    EngineState At(uint32_t ms) const;

    // The standard parameters this vehicle supports, in PID order.
    static const std::vector<EnginePid>& SupportedPids();
    static bool IsSupported(uint32_t pid);
    // Size on the wire of a supported PID; 0 for others.
    static uint8_t PidSize(uint32_t pid);
    // The PID's value at that moment in its J1979 encoding, most significant byte first.
    std::vector<uint8_t> EncodePid(uint32_t pid, uint32_t ms) const;
    // The raw 10-bit reading of an analog input at that moment.
    uint16_t AnalogReading(int input, uint32_t ms) const;
};

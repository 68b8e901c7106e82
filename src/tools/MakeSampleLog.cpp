// velmora-samplelog: writes the sample log shipped with the program, a five-minute drive of a
// GM E40 car synthesised with the program's own log code: idle, a run up through the gears,
// cruising, a stop at a light and a second run. Engine values follow one vehicle model, so
// speed, rpm, load, airflow and temperatures agree with each other.
//
//     velmora-samplelog KEYFILE OUT.log
#include "data/LogData.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamDescriptor.h"
#include "util/SecureFile.h"
#include "util/StorageKeys.h"
#include "xml/XmlDom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <tinyxml.h>

namespace {

const int kSampleMs = 100;
const int kDriveMs = 300000;

// The state of the car at one moment.
struct CarState
{
    double speedKph, rpm, throttle, load, mapKpa, mafGps, coolantC, intakeC, timingDeg, fuelTrim;
};

// Target speed over the drive (km/h): idle, accelerate, cruise, stop, accelerate, cruise, slow down.
double TargetSpeed(double t)
{
    const struct
    {
        double time, speed;
    } plan[] = {{0, 0},   {20, 0},   {45, 80},  {60, 100}, {150, 105}, {170, 0},
                {190, 0}, {210, 60}, {260, 65}, {285, 20}, {300, 0}};
    for (size_t i = 1; i < std::size(plan); ++i) {
        if (t <= plan[i].time) {
            const double share = (t - plan[i - 1].time) / (plan[i].time - plan[i - 1].time);
            return plan[i - 1].speed + share * (plan[i].speed - plan[i - 1].speed);
        }
    }
    return 0;
}

// A five-speed gearbox: rpm per km/h in each gear, and the speed at which the next gear is used.
double EngineRpm(double speedKph)
{
    const double rpmPerKph[] = {115, 70, 48, 37, 29};
    const double upshiftAt[] = {22, 40, 62, 85, 1000};
    if (speedKph < 3)
        return 750;
    for (size_t gear = 0; gear < std::size(rpmPerKph); ++gear) {
        if (speedKph < upshiftAt[gear])
            return std::max(900.0, speedKph * rpmPerKph[gear]);
    }
    return speedKph * rpmPerKph[4];
}

CarState Simulate(double t, double previousSpeed, double coolant, std::mt19937& noise)
{
    std::normal_distribution<double> jitter(0.0, 1.0);
    CarState car{};
    car.speedKph = std::max(0.0, TargetSpeed(t));
    const double acceleration = (car.speedKph - previousSpeed) / (kSampleMs / 1000.0); // km/h per s
    car.rpm = EngineRpm(car.speedKph) + 8 * jitter(noise);
    // Throttle: rolling resistance grows with speed, acceleration asks for more.
    car.throttle = std::clamp(3.0 + car.speedKph * 0.12 + acceleration * 6.0 + jitter(noise), 0.0, 100.0);
    if (car.speedKph < 3)
        car.throttle = 0.0;
    car.load = std::clamp(18.0 + car.throttle * 0.75, 0.0, 100.0);
    car.mapKpa = std::clamp(28.0 + car.load * 0.72, 20.0, 101.0);
    // Airflow of a 3.5 l engine at this pressure and speed (g/s).
    car.mafGps = 3.5 * car.rpm / 120.0 * car.mapKpa / 101.3 * 1.18 * 0.85;
    car.coolantC = coolant;
    car.intakeC = 28.0 + car.load * 0.05 + 0.3 * jitter(noise);
    car.timingDeg = std::clamp(32.0 - car.load * 0.25 + car.rpm / 1000.0, -10.0, 45.0);
    car.fuelTrim = 1.5 * jitter(noise);
    return car;
}

// Raw bytes of a mode $01 PID from its physical value, as the tuner delivers them.
struct Channel
{
    uint32_t pid;
    uint8_t size;
    uint64_t (*raw)(const CarState&);
    COLORREF color;
};

uint64_t Clamp(double value, double maximum)
{
    return static_cast<uint64_t>(std::clamp(std::lround(value), 0L, static_cast<long>(maximum)));
}

const Channel kChannels[] = {
    {0x0C, 2, [](const CarState& c) { return Clamp(c.rpm * 4, 65535); }, 0x000000FF},
    {0x0D, 1, [](const CarState& c) { return Clamp(c.speedKph, 255); }, 0x00FF0000},
    {0x11, 1, [](const CarState& c) { return Clamp(c.throttle * 255 / 100, 255); }, 0x0000A000},
    {0x04, 1, [](const CarState& c) { return Clamp(c.load * 255 / 100, 255); }, 0x0000A0A0},
    {0x0B, 1, [](const CarState& c) { return Clamp(c.mapKpa, 255); }, 0x00A000A0},
    {0x10, 2, [](const CarState& c) { return Clamp(c.mafGps * 100, 65535); }, 0x00808000},
    {0x05, 1, [](const CarState& c) { return Clamp(c.coolantC + 40, 255); }, 0x000080FF},
    {0x0F, 1, [](const CarState& c) { return Clamp(c.intakeC + 40, 255); }, 0x00FF8000},
    {0x0E, 1, [](const CarState& c) { return Clamp((c.timingDeg + 64) * 2, 255); }, 0x00404040},
    {0x06, 1, [](const CarState& c) { return Clamp(c.fuelTrim * 128 / 100 + 128, 255); }, 0x00008080},
};

std::string ParamElement(uint32_t pid)
{
    return "<param pid_address=\"" + std::to_string(pid) + "\" name=\"\" acronym=\"\" setname=\"SAE\" />";
}

// A gauge of the panel: its kind, style and fill mode.
std::string GaugeElement(const char* gaugeClass, int style, int fill, uint32_t pid)
{
    return std::string("<gauge class=\"") + gaugeClass + "\" left=\"0\" right=\"0\" top=\"0\" bottom=\"0\">" +
           "<gauge_view style=\"" + std::to_string(style) + "\" fill=\"" + std::to_string(fill) + "\">" +
           ParamElement(pid) + "</gauge_view></gauge>";
}

// Two dashboards: a chart of the drive and a gauge panel of the engine, four gauges a row.
TiXmlElement* SampleLayout()
{
    std::string chart;
    for (uint32_t pid : {0x0Cu, 0x0Du, 0x11u, 0x04u})
        chart += ParamElement(pid);
    const std::string gauges = GaugeElement("CKnobView", 1, 1, 0x0C) + GaugeElement("CKnobView", 1, 0, 0x0D) +
                               GaugeElement("CThermometerView", 9, 1, 0x05) +
                               GaugeElement("CThermometerView", 2, 0, 0x0F) + GaugeElement("CButtonView", 0, 1, 0x0E) +
                               GaugeElement("CThermometerView", 7, 1, 0x0B) + GaugeElement("CKnobView", 4, 1, 0x04) +
                               GaugeElement("CThermometerView", 6, 1, 0x11);
    const std::string text =
        "<log_layout version=\"1.0\">"
        "<tab_view selected=\"1\" caption=\"Chart 1\" param_view_class=\"CParamChartView\">"
        "<param_tab_view splitter_height=\"160\"><param_view bg_color=\"0\" text_color=\"16777215\" "
        "grid_color=\"7368816\" show_time=\"1\" x_axis_view=\"1\" y_axis_view=\"1\">" +
        chart +
        "</param_view></param_tab_view></tab_view>"
        "<tab_view selected=\"0\" caption=\"Gauge 2\" param_view_class=\"CParamGaugeView\">"
        "<param_tab_view splitter_height=\"160\"><param_view design_mode=\"0\" zoom_level=\"9\" gauge_size_x=\"26\" "
        "gauge_size_y=\"17\" gauges_per_row=\"4\">" +
        gauges +
        "</param_view></param_tab_view></tab_view>"
        "</log_layout>";
    CXmlDom layout(text);
    return static_cast<TiXmlElement*>(layout.RootElement()->Clone());
}

void RecordDrive(CLogData& log)
{
    std::vector<CParamDescriptor*> channels;
    for (const Channel& c : kChannels) {
        std::unique_ptr<CParamAddressBase> address = GetParamAddressFactory().Create(2);
        address->SetAddress64(c.pid);
        address->SetModule("PCM");
        CParamDescriptor* channel = log.FindOrAddParam(*address);
        channel->SetColor(c.color);
        log.AddToBus(CLogData::kLegacyBus, channel);
        channels.push_back(channel);
    }
    std::mt19937 noise(20261214);
    double coolant = 62.0;
    double previousSpeed = 0.0;
    for (int ms = 0; ms <= kDriveMs; ms += kSampleMs) {
        const double t = ms / 1000.0;
        // The thermostat opens near 92 C; before that the engine warms with its load.
        coolant = std::min(92.0, coolant + 0.004 + 0.0002 * TargetSpeed(t));
        const CarState car = Simulate(t, previousSpeed, coolant, noise);
        previousSpeed = car.speedKph;
        for (size_t i = 0; i < std::size(kChannels); ++i) {
            CParamValue sample;
            sample.SetRawValue(kChannels[i].raw(car), kChannels[i].size);
            sample.SetTime(static_cast<uint32_t>(ms));
            channels[i]->AddSample(sample);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora-samplelog KEYFILE OUT.log\n");
        return 2;
    }
    CStorageKeys keys;
    std::string error;
    if (!LoadStorageKeys(argv[1], keys, error) || !SetStorageKeys(keys)) {
        std::fprintf(stderr, "velmora-samplelog: %s\n", error.c_str());
        return 1;
    }

    CLogData log;
    log.SetNotes("Sample drive: idle, a run through the gears to 100 km/h, cruising, a stop and a second run.");
    log.GetVehicleIdentifier().ParsePartNum("4100");
    log.GetVehicleIdentifier().GetVin().SetText("1G1YY22G965100000");
    log.GetVehicleIdentifier().SetYear("2006");
    RecordDrive(log);

    CXmlDom document;
    auto* root = new TiXmlElement("log_document");
    document.LinkEndChild(root);
    auto* tool = new TiXmlElement("ravl_version");
    tool->SetAttribute("part", "4100");
    tool->SetAttribute("rpc_xml_protocol", "1.4");
    root->LinkEndChild(tool);
    root->LinkEndChild(log.WriteAsXml().release());
    root->LinkEndChild(SampleLayout());
    std::string text;
    document.GetRootXml(text);
    CSecureFile file;
    if (!file.SaveData(text.data(), static_cast<int32_t>(text.size()), argv[2])) {
        std::fprintf(stderr, "velmora-samplelog: %s could not be written\n", argv[2]);
        return 1;
    }
    return 0;
}

// Decoding the live-data stream on the playback tick: ProcessPendingPackets drains a full
// packet list (65,536 packets) of GM CAN bank packets, LD2 single values or DCX addressed
// values into recorded channels, with PID records that convert every value for the channel's
// range (records/1) and without (records/0). Goal: a full list in at most 20 ms, under half of
// the 50 ms tick (the Time column is per full list). The anchor is the same list drained
// without decoding.
#include "comm/CommThread.h"
#include "comm/PacketInStream.h"
#include "data/DataSources.h"
#include "data/LogData.h"
#include "data/ParamAddressFactory.h"
#include "data/PidConverter.h"
#include "data/PidRecord.h"
#include "live/LiveData.h"
#include "live/LiveData_EcuBase.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

const size_t kFullList = kDefaultPacketListCapacity;

// A communications thread that finds no tuner: its packet list is filled here.
class NoPorts : public ISerialPortSource
{
public:
    std::vector<SerialPortInfo> ListSerialPorts() override { return {}; }
};

// One scaling converter for every record, as a parameter of the database has.
class ScalingConverters : public IConverterSource
{
public:
    ScalingConverters()
    {
        m_converter.SetScaling(0.0f, 0.25f, 0.0f);
        m_converter.SetUnit("rpm");
        m_converter.SetQuantityType("UNM");
        m_converter.SetStateWindow(std::nullopt, std::nullopt);
        m_converter.SetValueWindow(std::nullopt, std::nullopt);
    }
    void LoadConverters(CPidRecord& record) override
    {
        CParamToConvRecord link;
        link.SetConverterID(1);
        record.AddConverterLink(link);
    }
    const CPidConverter* GetConverterByID(int32_t) override { return &m_converter; }

private:
    CPidConverter m_converter;
};

enum class Stream { GmCanBanks, Ld2Values, DcxAddressed };

struct StreamShape
{
    int ecuType;
    const char* bus;
    int params;
    uint8_t size;
};

StreamShape ShapeOf(Stream stream)
{
    switch (stream) {
    case Stream::GmCanBanks: return {0, "CAN", 112, 1}; // 16 full packets of 7 one-byte values
    case Stream::Ld2Values: return {4, "LD2", 100, 2};
    case Stream::DcxAddressed: return {6, "CAN", 120, 2};
    }
    return {};
}

// The packets of the stream in their wire form, 1 ms apart.
std::vector<uint8_t> WirePackets(Stream stream, const CLiveData& live)
{
    std::vector<uint8_t> wire;
    const LiveBanks& banks = live.GetBanks();
    for (size_t n = 0; n < kFullList; ++n) {
        std::vector<uint8_t> data;
        if (stream == Stream::GmCanBanks) {
            const size_t bank = n % 16;
            data.push_back(static_cast<uint8_t>(0xEF + bank));
            for (size_t i = 0; i < banks[bank].size(); ++i)
                data.push_back(static_cast<uint8_t>(n + i));
        } else if (stream == Stream::Ld2Values) {
            data = std::vector<uint8_t>{static_cast<uint8_t>(n % banks[0].size()), static_cast<uint8_t>(n >> 8),
                                        static_cast<uint8_t>(n)};
        } else {
            const uint32_t address = banks[0][n % banks[0].size()]->GetAddress()->GetAddress32();
            data = std::vector<uint8_t>{static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
                                        static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
        }
        wire.insert(wire.end(), {0x01, 0x00, 0x01, static_cast<uint8_t>(data.size())});
        wire.insert(wire.end(), data.begin(), data.end());
    }
    return wire;
}

struct LiveRig
{
    LiveRig(Stream stream, bool withRecords)
    {
        CommThreadSettings settings;
        settings.timings.searchPauseMs = 1000;
        thread = CCommThread::CreateThread(LinkSecret{}, settings, nullptr, nullptr, std::make_unique<NoPorts>());
        const StreamShape shape = ShapeOf(stream);
        live.SetVehicleType(1, 5, shape.ecuType);
        live.SetUseBus(shape.bus);
        live.SetCommThread(thread.get());
        records.resize(static_cast<size_t>(shape.params));
        for (int n = 0; n < shape.params; ++n) {
            CPidRecord& record = records[static_cast<size_t>(n)];
            record.SetParamAddr(static_cast<uint32_t>(0x1000 + n));
            record.SetSize(shape.size);
            record.SetQuantityType("UNM");
            record.SetConverterSource(&converters);
            std::unique_ptr<CParamAddressBase> address = GetParamAddressFactory().Create(kPidAddressType);
            address->SetAddress32(static_cast<uint32_t>(0x1000 + n));
            if (withRecords)
                address->SetPidRecord(&record);
            live.AddParam(address.get(), shape.size);
        }
        wire = WirePackets(stream, live);
    }
    ~LiveRig()
    {
        live.SetCommThread(nullptr);
        thread->ExitThread();
    }

    void FillList() { thread->GetPacketStream()->ConsumeData(wire.data(), wire.size()); }

    ScalingConverters converters;
    std::vector<CPidRecord> records;
    std::shared_ptr<CCommThread> thread;
    CLiveData live;
    CLogData log;
    std::vector<uint8_t> wire;
};

void DrainFullList(benchmark::State& state, Stream stream)
{
    LiveRig rig(stream, state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        rig.log.RemoveAll();
        rig.FillList();
        state.ResumeTiming();
        rig.live.ProcessPendingPackets(rig.log, false);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFullList));
}

} // namespace

static void GmCanBankPackets(benchmark::State& state)
{
    DrainFullList(state, Stream::GmCanBanks);
}
BENCHMARK(GmCanBankPackets)->ArgName("records")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

static void Ld2SingleValues(benchmark::State& state)
{
    DrainFullList(state, Stream::Ld2Values);
}
BENCHMARK(Ld2SingleValues)->ArgName("records")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

static void DcxAddressedValues(benchmark::State& state)
{
    DrainFullList(state, Stream::DcxAddressed);
}
BENCHMARK(DcxAddressedValues)->ArgName("records")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The anchor: the same full list taken from the thread without decoding.
static void PopOnly(benchmark::State& state)
{
    LiveRig rig(Stream::GmCanBanks, false);
    std::deque<LiveDataPacket> taken;
    for (auto _ : state) {
        state.PauseTiming();
        rig.FillList();
        state.ResumeTiming();
        while (rig.thread->TakePackets(taken)) {
            for (; !taken.empty(); taken.pop_front())
                benchmark::DoNotOptimize(taken.front());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFullList));
}
BENCHMARK(PopOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Cost of recorded channels: memory per stored sample, appending samples as a live recording
// or a log reader does, and finding samples by time as playback does.
#include "data/DataSources.h"
#include "data/ParamDescriptor.h"
#include "data/PauseBookkeeping.h"
#include "data/PidAddress.h"
#include "data/PidConverter.h"
#include "data/PidRecord.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <random>

namespace {

const int32_t kTenMillion = 10000000;

// One scaling converter (engine speed: raw / 4 rpm) for every record.
class SpeedConverters : public IConverterSource
{
public:
    SpeedConverters()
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

// An engine-speed channel, with or without its PID record.
struct SpeedChannel
{
    explicit SpeedChannel(bool withRecord)
    {
        record.SetParamAddr(0x0C);
        record.SetSize(2);
        record.SetQuantityType("UNM");
        record.SetConverterSource(&converters);
        address.SetAddress64(0x0C);
        if (withRecord)
            address.SetPidRecord(&record);
        channel = std::make_unique<CParamDescriptor>(&address, pauses);
    }

    SpeedConverters converters;
    CPidRecord record;
    CPidAddress address;
    CPauseBookkeeping pauses;
    std::unique_ptr<CParamDescriptor> channel;
};

// A two-byte sample every 10 ms.
CParamValue SampleAt(int32_t index)
{
    CParamValue sample;
    sample.SetRawValue(static_cast<uint64_t>(index) & 0xFFFF, 2);
    sample.SetTime(static_cast<uint32_t>(index) * 10);
    return sample;
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

void Fill(CParamDescriptor& channel, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        channel.AddSample(SampleAt(i));
}

} // namespace

// Recording without a PID record: storage and time bookkeeping alone.
static void AppendTenMillionRawSamples(benchmark::State& state)
{
    double bytesPerSample = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        SpeedChannel speed(false);
        Fill(*speed.channel, kTenMillion);
        bytesPerSample = static_cast<double>(HeapInUse() - before) / kTenMillion;
        benchmark::DoNotOptimize(speed.channel->GetCount());
    }
    state.counters["bytes_per_sample"] = bytesPerSample;
    state.SetItemsProcessed(state.iterations() * kTenMillion);
}
BENCHMARK(AppendTenMillionRawSamples)->Unit(benchmark::kMillisecond)->Iterations(3);

// Recording as it runs live: every sample is also converted to widen the channel's range.
static void AppendTenMillionConvertedSamples(benchmark::State& state)
{
    for (auto _ : state) {
        SpeedChannel speed(true);
        Fill(*speed.channel, kTenMillion);
        benchmark::DoNotOptimize(speed.channel->GetMax());
    }
    state.SetItemsProcessed(state.iterations() * kTenMillion);
}
BENCHMARK(AppendTenMillionConvertedSamples)->Unit(benchmark::kMillisecond)->Iterations(3);

// Playback seeks: the nearest sample of random times, in channels of growing length.
static void FindSampleByTime(benchmark::State& state)
{
    const int32_t count = static_cast<int32_t>(state.range(0));
    SpeedChannel speed(true);
    Fill(*speed.channel, count);
    std::mt19937 random(42);
    std::uniform_int_distribution<int32_t> times(0, count * 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(speed.channel->FindSampleIndex(times(random)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FindSampleByTime)->Arg(1000)->Arg(1000000)->Arg(kTenMillion);

// Ten million seeks, each followed by the converted value shown at that time.
static void LookUpTenMillionValues(benchmark::State& state)
{
    SpeedChannel speed(true);
    Fill(*speed.channel, kTenMillion);
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> times(0, kTenMillion * 10);
    for (auto _ : state) {
        double sum = 0;
        for (int32_t i = 0; i < kTenMillion; ++i) {
            speed.channel->SeekToTime(times(random));
            sum += speed.channel->GetValue(speed.channel->GetCurrentIndex());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTenMillion);
}
BENCHMARK(LookUpTenMillionValues)->Unit(benchmark::kMillisecond)->Iterations(1);

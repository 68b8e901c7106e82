// CPU cost of the tuner link on the program's side: a full message round trip (request, then a
// downloaded log as the reply) through a pseudo-terminal pair, against the emulated tuner in a
// child process, so that only the program's threads (the caller and the serial I/O thread) are
// measured. The goal: the link saturates 115200 baud (11520 bytes/s) with under 1% of one core.
//
// A pseudo-terminal has no baud limit, so the unpaced runs give the CPU time per byte, scaled
// to 11520 bytes/s ("core_share_at_115200"). That leaves out what the link costs per second
// whatever it carries (the I/O thread's port reads every 5 ms), which "IdleLink" measures; the
// paced run lets the tuner send at the serial line's speed and measures the share directly.
//
// The communications thread on top: "IdleCommThread" is the share of one core that a connected
// thread costs while nothing is asked of the tool (its health check every 4 s included), beside
// "IdleLink" of the bare link; goal below 1%. "CommandLatency" is the time from AddCommand to
// the request's first byte at the emulated tuner (in this process, so that both ends read the
// same clock); goal at most 5 ms at the 99th percentile.
#include "EmulatedTuner.h"
#include "comm/BufferedSerialDriver.h"
#include "comm/CommMessages.h"
#include "comm/CommThread.h"
#include "comm/RpcCommand.h"
#include "comm/SlipComm.h"
#include "comm/ToolCommand.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const double kSerialBytesPerSecond = 115200.0 / 10.0; // 8N1: ten bits a byte

LinkSecret BenchSecret()
{
    LinkSecret secret{};
    for (size_t n = 0; n < secret.size(); ++n)
        secret[n] = static_cast<uint8_t>(0x10 + n);
    return secret;
}

// The parent's ends of the stop pipes: a later child must not keep an earlier child's open.
std::vector<int> g_stopPipes;

// An emulated tuner in a child process; its port path comes back through a pipe, and closing
// the other pipe ends it.
struct TunerProcess
{
    pid_t pid = -1;
    int stopPipe = -1;
    std::string portPath;

    bool Start(uint32_t bytesPerSecond, int logSamples)
    {
        int pathPipe[2];
        int stop[2];
        if (::pipe(pathPipe) != 0 || ::pipe(stop) != 0)
            return false;
        pid = ::fork();
        if (pid == 0) {
            ::close(pathPipe[0]);
            ::close(stop[1]);
            for (const int earlier : g_stopPipes)
                ::close(earlier);
            ToolSimConfig config;
            config.secret = BenchSecret();
            config.bytesPerSecond = bytesPerSecond;
            config.logSamples = logSamples;
            CEmulatedTuner tuner(config);
            tuner.Start();
            const std::string path = tuner.GetPortPath() + "\n";
            [[maybe_unused]] const ssize_t written = ::write(pathPipe[1], path.data(), path.size());
            char ignored;
            while (::read(stop[0], &ignored, 1) > 0) {
            }
            tuner.Stop();
            ::_exit(0);
        }
        ::close(pathPipe[1]);
        ::close(stop[0]);
        stopPipe = stop[1];
        g_stopPipes.push_back(stopPipe);
        char buffer[256] = {};
        const ssize_t got = ::read(pathPipe[0], buffer, sizeof buffer - 1);
        ::close(pathPipe[0]);
        portPath = got > 1 ? std::string(buffer, static_cast<size_t>(got) - 1) : std::string();
        return !portPath.empty();
    }

    void Stop()
    {
        if (pid <= 0)
            return;
        ::close(stopPipe);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

TunerProcess g_fastTuner; // as fast as the pseudo-terminal goes
TunerProcess g_pacedTuner; // at the serial line's speed

double ProcessCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Voluntary context switches of all the program's threads: each is a wake-up.
double ContextSwitches()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw);
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A payload sink that only counts.
class CountingStream : public CInStream
{
public:
    int ConsumeData(const uint8_t*, size_t n) override
    {
        m_byteTotal += n;
        return 0;
    }
    bool Open() override
    {
        m_byteTotal = 0;
        return true;
    }
};

// The program's open link in the XML mode.
std::unique_ptr<CSlipComm> Connect(const std::string& portPath, benchmark::State& state)
{
    auto link = std::make_unique<CSlipComm>(BenchSecret(), std::make_unique<CBufferedSerialDriver>(portPath, true));
    if (link->Open() != 0 || CToolCommand::EnterXmlRpcMode(*link) != 0) {
        state.SkipWithError("no link to the emulated tuner");
        return nullptr;
    }
    return link;
}

// One request for a log; returns the bytes that crossed the line both ways.
uint64_t DownloadOnce(CSlipComm& link, benchmark::State& state)
{
    CRpcCommand request;
    request.AddQuery("get_log_data");
    request.ParamString("file", "LOG0001.LOG");
    request.ParamInt("pub", 1);
    std::unique_ptr<CToolCommand> command = request.ToToolCommand();
    CountingStream sink;
    sink.SetRaw(true);
    sink.SetOwned(false);
    command->SetInStream(&sink);
    const uint64_t before = link.GetContext()->bytes_received_carried + link.GetContext()->bytes_sent_carried;
    if (command->Execute(link) != kToolSuccess)
        state.SkipWithError("download failed");
    return link.GetContext()->bytes_received_carried + link.GetContext()->bytes_sent_carried - before;
}

void ReportShare(benchmark::State& state, double cpuSeconds, double wallSeconds, uint64_t lineBytes,
                 uint64_t payloadBytes)
{
    const double perByte = cpuSeconds / static_cast<double>(lineBytes);
    state.counters["line_bytes"] = static_cast<double>(lineBytes);
    state.counters["payload_bytes"] = static_cast<double>(payloadBytes);
    state.counters["cpu_ms_per_MB"] = perByte * 1e6 * 1e3;
    state.counters["core_share_at_115200"] = perByte * kSerialBytesPerSecond;
    state.counters["measured_core_share"] = cpuSeconds / wallSeconds;
}

// Runs body while measuring the program's CPU time, wall time and wake-ups.
struct Measured
{
    double cpu = 0;
    double wall = 0;
    double switches = 0;

    template <typename Body>
    void Run(Body body)
    {
        const double cpuStart = ProcessCpuSeconds();
        const double wallStart = WallSeconds();
        const double switchesStart = ContextSwitches();
        body();
        cpu += ProcessCpuSeconds() - cpuStart;
        wall += WallSeconds() - wallStart;
        switches += ContextSwitches() - switchesStart;
    }
    void Report(benchmark::State& state) const { state.counters["wakeups_per_s"] = switches / wall; }
};

// Downloads over and over. Unpaced: the CPU time per byte; paced at the serial line's speed:
// the share of one core while the link is saturated.
void RoundTrip(benchmark::State& state, const TunerProcess* tuner)
{
    std::unique_ptr<CSlipComm> link = Connect(tuner->portPath, state);
    if (!link)
        return;
    uint64_t lineBytes = 0;
    Measured measured;
    for (auto _ : state)
        measured.Run([&] { lineBytes += DownloadOnce(*link, state); });
    state.SetBytesProcessed(static_cast<int64_t>(lineBytes));
    ReportShare(state, measured.cpu, measured.wall, lineBytes, link->GetContext()->bytes_received_plain);
    measured.Report(state);
}

// An open link that carries nothing: what the I/O thread's polling costs per second.
void IdleLink(benchmark::State& state)
{
    std::unique_ptr<CSlipComm> link = Connect(g_fastTuner.portPath, state);
    if (!link)
        return;
    Measured measured;
    for (auto _ : state)
        measured.Run([] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); });
    state.counters["idle_core_share"] = measured.cpu / measured.wall;
    measured.Report(state);
}

// The thread finds the tuner on its pseudo-terminal alone: the machine's own ports stay out.
class NoSystemPorts : public ISerialPortSource
{
public:
    std::vector<SerialPortInfo> ListSerialPorts() override { return {}; }
};

// Counts the commands' success reports and lets the caller wait for the next one.
class CountingPoster : public IMainWindowPoster
{
public:
    bool Post(uint32_t message, uintptr_t wParam, std::unique_ptr<std::string>) override
    {
        if (message == CommPost::WM_COMM_RESULT && wParam == kDone) {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_done;
            m_changed.notify_all();
        }
        return true;
    }
    bool WaitForDone(int count)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(10), [&] { return m_done >= count; });
    }

    static const uintptr_t kDone = 1001;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_done = 0;
};

// A thread connected to the tuner on portPath, ready for commands; null when it did not get there.
std::shared_ptr<CCommThread> ConnectedThread(const std::string& portPath, IMainWindowPoster* poster,
                                             benchmark::State& state)
{
    CommThreadSettings settings;
    settings.extraDevicePaths = {portPath};
    std::shared_ptr<CCommThread> thread =
        CCommThread::CreateThread(BenchSecret(), settings, poster, nullptr, std::make_unique<NoSystemPorts>());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (thread && !(thread->IsVehicleInfoValid() && !thread->IsQueryingVehicle()) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!thread || !thread->IsVehicleInfoValid()) {
        state.SkipWithError("the thread did not connect to the emulated tuner");
        if (thread)
            thread->ExitThread();
        return nullptr;
    }
    return thread;
}

// A connected thread with nothing to do: its waits, its health checks and its link's I/O thread.
void IdleCommThread(benchmark::State& state)
{
    std::shared_ptr<CCommThread> thread = ConnectedThread(g_fastTuner.portPath, nullptr, state);
    if (!thread)
        return;
    Measured measured;
    for (auto _ : state)
        measured.Run([] { std::this_thread::sleep_for(std::chrono::milliseconds(2000)); });
    state.counters["idle_core_share"] = measured.cpu / measured.wall;
    measured.Report(state);
    thread->ExitThread();
}

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// From AddCommand to the first byte of the request at the tuner, one command at a time.
void CommandLatency(benchmark::State& state)
{
    ToolSimConfig config;
    config.secret = BenchSecret();
    CEmulatedTuner tuner(config);
    if (!tuner.Start()) {
        state.SkipWithError("no emulated tuner");
        return;
    }
    CountingPoster poster;
    std::shared_ptr<CCommThread> thread = ConnectedThread(tuner.GetPortPath(), &poster, state);
    if (!thread)
        return;
    std::vector<double> latenciesMs;
    int sent = 0;
    for (auto _ : state) {
        CRpcCommand request;
        request.AddQuery("get_status");
        std::unique_ptr<CToolCommand> command = request.ToToolCommand();
        command->SetSuccessNotification(CommPost::WM_COMM_RESULT, CountingPoster::kDone, NotifyText::None);
        const auto queued = std::chrono::steady_clock::now();
        thread->AddCommand(std::move(command));
        if (!poster.WaitForDone(++sent)) {
            state.SkipWithError("a command got no reply");
            break;
        }
        const int64_t queuedNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(queued.time_since_epoch()).count();
        latenciesMs.push_back(static_cast<double>(tuner.LastRequestStartNs() - queuedNs) / 1e6);
    }
    thread->ExitThread();
    if (latenciesMs.empty())
        return;
    state.counters["p50_ms"] = Percentile(latenciesMs, 0.50);
    state.counters["p99_ms"] = Percentile(latenciesMs, 0.99);
    state.counters["max_ms"] = Percentile(latenciesMs, 1.0);
}

BENCHMARK_CAPTURE(RoundTrip, Unpaced, &g_fastTuner)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_CAPTURE(RoundTrip, PacedAt115200, &g_pacedTuner)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(IdleLink)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(IdleCommThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(CommandLatency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1000);

} // namespace

int main(int argc, char** argv)
{
    // The tuners start before this process has any other thread, so forking is safe.
    if (!g_fastTuner.Start(0, 3000) || !g_pacedTuner.Start(static_cast<uint32_t>(kSerialBytesPerSecond), 300)) {
        std::fprintf(stderr, "No emulated tuner could be started.\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fastTuner.Stop();
    g_pacedTuner.Stop();
    return 0;
}

// Cost of a large log: one hour of 60 channels at 20 Hz (4.32 million samples) written as
// "log_data" text, saved in the container, opened from plain XML and from the container, and
// exported to CSV, each with its peak memory. In the same run and on the same XML file,
// xmllint parses the whole document and streams through it, as yardsticks of a parse. Beside
// it, a legacy binary log of 2.4 MB read with few and with many distinct PIDs, and legacy logs
// of the memory form of 10 and 100 MB whose records each name an address of their own, or the
// most addresses a log holds in turn, opened in a process of their own against the budget
// (OpenLegacyMemoryForm).
//
// At three sizes of the same log (1/100, 1/10 and all of the hour), saving through a tree of
// elements (as saving did before) and a slice at a time through the container (with the steps of
// that: the text alone, compressed, enciphered), the CSV export, opening through the parsed tree
// (as opening did before) and through the stream (and the container's share of that), what stays
// resident with the open log, and xmllint streaming through the same text; and the streaming parsers alone on the
// whole text. Beside the reader, the document's whole open at the three sizes: what the program
// does between the open command and the window showing the log (OpenDocument), each with
// xmllint streaming through the same text right after it, as the ratio to it. "bench_logs
// --write-logs DIR" writes the documents of the three sizes (with a dashboard of a chart and a
// gauge tab, as the program saves logs) and the sample drive with 100 MiB of notes, and
// "bench_logs --open-log FILE" opens one as the reader does, for timing whole processes.
// The CSV export runs on the log's first 36 s, 6 min and whole hour, each right after awk
// rewrote the same CSV, its yardstick.
// The sample drive the build writes with 25, 50 and 100 MiB of notes, and with a caption of
// 100 MiB in its dashboard, opened as the program opens it, against xmllint streaming through
// the same file (OpenGrownSampleDrive).
// The check of start tags alone on the whole log's text (CheckStartTags), and the worst shapes
// of a log document of 8 MiB whose elements hold attributes instead of samples, beside 8 MiB of
// samples (OpenWorstShape): refused at once, or read in time in proportion to their size.
// Logs of 20 MiB whose parts read into trees of their own hold element after element, each opened
// in a process of its own with its peak memory, beside the sample drive (OpenCrowdedPart); so are
// the sample drive with one channel repeated 40,000 and 400,000 times and with 800,000 and
// 1,600,000 channels without samples (OpenChannelCopies), with 30,000 and 800,000 channels no
// database knows before its own (OpenUnknownChannels), logs of up to 100 MB of bare elements by
// the million, each read on its own (OpenBareElements), and the hour-long log
// (OpenHourLogInItsOwnProcess), each against its budget of time and memory.
//
// Peak memory is the process's peak resident set while the step runs (VmHWM after resetting it
// through /proc/self/clear_refs); xmllint's and awk's are their own maximum resident set (wait4).
#include "PeakMemory.h"
#include "ShippedDatabase.h"
#include "TestSupport.h"
#include "app/SettingsStore.h"
#include "app/VelmoraDoc.h"
#include "data/BinaryLogFile.h"
#include "data/DiagDB.h"
#include "data/LogData.h"
#include "data/LogDocumentReader.h"
#include "data/LogDocumentWriter.h"
#include "data/LogFileKind.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecordMgr.h"
#include "frame/MainFrame.h"
#include "ui/FakeDocumentPrompts.h"
#include "util/Blowfish.h"
#include "util/LzfEncoder.h"
#include "util/MaskVfs.h"
#include "util/SecureFile.h"
#include "util/SliceReadAhead.h"
#include "util/StorageKeys.h"
#include "xml/LayoutLimits.h"
#include "xml/XmlDom.h"
#include "xml/XmlStreamCheck.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <fcntl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const int kChannels = 60;
const int kTicks = 3600 * 20;
const uint32_t kTickMs = 50;
// Live data arrives in packets; the channels of one packet share its time.
const int kPackets = 4;
const char* const kPartNumber = "4100";

double Megabytes(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

// The peak resident set of the step, and how far it rose above the start.
void ReportPeakMemory(benchmark::State& state, long startKilobytes)
{
    const long peak = StatusKilobytes("VmHWM");
    state.counters["peak_MB"] = peak / 1024.0;
    state.counters["added_MB"] = (peak - startKilobytes) / 1024.0;
}

CVehicleIdentifier BenchVehicle()
{
    CVehicleIdentifier vehicle;
    vehicle.ParsePartNum(kPartNumber);
    return vehicle;
}

// The first numeric PIDs of the vehicle's records.
std::vector<CPidRecord*> ChannelRecords()
{
    g_PidRecordMgr.Clear();
    g_PidRecordMgr.SetVehicle(BenchVehicle());
    std::vector<CPidRecord*> chosen;
    for (const auto& [key, record] : *g_PidRecordMgr.GetPidRecordMap()) {
        const std::string& quantity = record->GetQuantityType();
        if (record->GetReadType() == "PID" && (quantity == "UNM" || quantity == "SNM") && record->GetSize() <= 4 &&
            chosen.size() < kChannels)
            chosen.push_back(record.get());
    }
    return chosen;
}

// Smooth signals with a little noise, as engines give them.
void FillLog(CLogData& log)
{
    log.GetVehicleIdentifier() = BenchVehicle();
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.002);
    const std::vector<CPidRecord*> records = ChannelRecords();
    for (size_t c = 0; c < records.size(); ++c) {
        const std::unique_ptr<CParamAddressBase> address = GetParamAddressFactory().CreateFromPidRecord(records[c]);
        CParamDescriptor* channel = log.FindOrAddParam(*address);
        log.AddToBus(CLogData::kLegacyBus, channel);
        const uint8_t size = static_cast<uint8_t>(records[c]->GetSize());
        const double full = std::ldexp(1.0, 8 * std::min<int>(size, 2)) - 1;
        const double period = 20000.0 + 7919.0 * static_cast<double>(c);
        const uint32_t packetOffset = static_cast<uint32_t>(c % kPackets) * (kTickMs / kPackets);
        for (int tick = 0; tick < kTicks; ++tick) {
            const uint32_t time = static_cast<uint32_t>(tick) * kTickMs + packetOffset;
            const double wave = 0.5 + 0.4 * std::sin(2 * M_PI * time / period) + noise(random);
            CParamValue sample;
            sample.SetRawValue(static_cast<uint64_t>(std::clamp(wave, 0.0, 1.0) * full), size);
            sample.SetTime(time);
            channel->AppendSample(sample);
        }
        channel->ComputeRange();
    }
}

// The log document text of the log, as a document saves it.
std::string DocumentText(const CLogData& log)
{
    TiXmlElement root("log_document");
    root.LinkEndChild(log.WriteAsXml().release());
    return NodeToString(&root);
}

// The log and its files, made once for every step. Reading a log replaces the records of the
// parameter database that this log's channels are bound to, so the steps that use this log run
// before those that read.
struct LargeLog
{
    LargeLog()
    {
        OpenShippedDatabase();
        FillLog(log);
        for (int32_t i = 0; i < log.GetChannelCount(); ++i)
            samples += log.GetChannel(i)->GetCount();
        // A folder of this run's own: other runs on the machine keep theirs.
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-logs-XXXXXX").string();
        folder = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~LargeLog() { std::filesystem::remove_all(folder); }

    std::string Path(const char* name) const { return folder + "/" + name; }

    // The log document as plain XML and in the container, written on first use.
    void WriteFiles()
    {
        if (xmlBytes > 0)
            return;
        const std::string text = DocumentText(log);
        xmlBytes = text.size();
        std::ofstream(Path("large.xml"), std::ios::binary) << text;
        CSecureFile container;
        container.SaveData(text.data(), static_cast<int32_t>(text.size()), Path("large.log"));
    }

    CLogData log;
    int64_t samples = 0;
    std::string folder;
    size_t xmlBytes = 0;
};

LargeLog& Log()
{
    static LargeLog log;
    return log;
}

// Opens a log document file as the document does: load, parse, then read its "log_data".
// The file's text goes once it is parsed, so text and channels are never held together.
bool OpenLogDocument(const std::string& path, CLogData& log)
{
    CSecureFile file;
    if (!file.LoadData(path))
        return false;
    CXmlDom dom;
    dom.Parse(file.GetData(), nullptr, TIXML_DEFAULT_ENCODING);
    file.Clear();
    const TiXmlElement* root = dom.RootElement();
    return !dom.Error() && root && log.ReadFromXml(root->FirstChildElement("log_data"), nullptr);
}

const char* const kMeasureCommand = "--measure-child";
std::string g_programPath;

struct ChildMeasurement
{
    double seconds = 0;
    long peakKilobytes = 0;
    int exitCode = -1;
};

// In the small process: runs the command and prints its exit code, wall time and peak memory.
int MeasureChild(char** command)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // What the command prints would come before the report.
        const int nothing = open("/dev/null", O_WRONLY);
        if (nothing >= 0)
            dup2(nothing, STDOUT_FILENO);
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d %.6f %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds, usage.ru_maxrss);
    return 0;
}

bool MeasureInSmallProcess(std::vector<std::string> arguments, ChildMeasurement& measured)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t measurer = 0;
    const int spawned = posix_spawn(&measurer, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string report;
    char buffer[256];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(measurer, &status, 0);
    return std::sscanf(report.c_str(), "%d %lf %ld", &measured.exitCode, &measured.seconds, &measured.peakKilobytes) ==
               3 &&
           measured.exitCode == 0;
}

void SetLogCounters(benchmark::State& state, double bytes)
{
    state.counters["samples"] = static_cast<double>(Log().samples);
    state.counters["MB"] = Megabytes(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

} // namespace

static void WriteLogXml(benchmark::State& state)
{
    LargeLog& large = Log();
    size_t bytes = 0;
    const long start = StartPeakMemory();
    for (auto _ : state)
        bytes = DocumentText(large.log).size();
    ReportPeakMemory(state, start);
    SetLogCounters(state, static_cast<double>(bytes));
}
BENCHMARK(WriteLogXml)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

static void SaveLogContainer(benchmark::State& state)
{
    LargeLog& large = Log();
    const long start = StartPeakMemory();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = DocumentText(large.log);
        bytes = text.size();
        CSecureFile file;
        if (!file.SaveData(text.data(), static_cast<int32_t>(text.size()), large.Path("saved.log")))
            state.SkipWithError("save failed");
    }
    ReportPeakMemory(state, start);
    SetLogCounters(state, static_cast<double>(bytes));
}
BENCHMARK(SaveLogContainer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

namespace {

// The log cut after its first seconds (samples and channels as they are), for exports of
// shorter logs; the whole log for its full length.
CLogData& LogOfSeconds(int seconds)
{
    static std::map<int, std::unique_ptr<CLogData>> parts;
    LargeLog& large = Log();
    const uint32_t end = static_cast<uint32_t>(seconds) * 1000;
    if (end >= static_cast<uint32_t>(kTicks) * kTickMs)
        return large.log;
    std::unique_ptr<CLogData>& part = parts[seconds];
    if (!part) {
        part = std::make_unique<CLogData>();
        for (int32_t i = 0; i < large.log.GetChannelCount(); ++i) {
            const CParamDescriptor* channel = large.log.GetChannel(i);
            CParamDescriptor* copy = part->FindOrAddParam(*channel->GetAddress());
            for (int32_t j = 0; j < channel->GetCount() && channel->GetSample(j).GetTime() < end; ++j)
                copy->AppendSample(channel->GetSample(j));
        }
    }
    return *part;
}

int64_t SampleCount(const CLogData& log)
{
    int64_t samples = 0;
    for (int32_t i = 0; i < log.GetChannelCount(); ++i)
        samples += log.GetChannel(i)->GetCount();
    return samples;
}

std::string CsvPath(int seconds)
{
    return Log().Path(("export-" + std::to_string(seconds) + "s.csv").c_str());
}

void SetCsvCounters(benchmark::State& state, const CLogData& log, double bytes)
{
    state.counters["samples"] = static_cast<double>(SampleCount(log));
    state.counters["MB"] = Megabytes(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

// The yardstick's speed by log length, for the export measured after it.
std::map<int, double> g_awkBytesPerSecond;

} // namespace

// awk splitting every row of the exported CSV into its fields and writing it again, as a
// child process (started as xmllint is): the yardstick of the export's speed. Its input is
// exported first, outside the measurement.
static void AwkRewriteCsv(benchmark::State& state)
{
    const int seconds = static_cast<int>(state.range(0));
    CLogData& log = LogOfSeconds(seconds);
    const std::string path = CsvPath(seconds);
    if (!log.ExportToCSV(path)) {
        state.SkipWithError("export failed");
        return;
    }
    const std::vector<std::string> arguments = {g_programPath,
                                                kMeasureCommand,
                                                "awk",
                                                "-F,",
                                                "-v",
                                                "OFS=,",
                                                "-v",
                                                "out=" + Log().Path("awk.csv"),
                                                "{$1=$1; print > out}",
                                                path};
    ChildMeasurement measured;
    double totalSeconds = 0;
    for (auto _ : state) {
        if (!MeasureInSmallProcess(arguments, measured)) {
            state.SkipWithError("awk failed");
            return;
        }
        state.SetIterationTime(measured.seconds);
        totalSeconds += measured.seconds;
    }
    const double bytes = static_cast<double>(std::filesystem::file_size(path));
    state.counters["peak_MB"] = measured.peakKilobytes / 1024.0;
    SetCsvCounters(state, log, bytes);
    g_awkBytesPerSecond[seconds] = bytes * static_cast<double>(state.iterations()) / totalSeconds;
}

// The export of the log's first seconds; "x_awk" is its speed over that of awk on the same
// file, measured just before.
static void ExportLogCsv(benchmark::State& state)
{
    const int seconds = static_cast<int>(state.range(0));
    CLogData& log = LogOfSeconds(seconds);
    const std::string path = CsvPath(seconds);
    const long start = StartPeakMemory();
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!log.ExportToCSV(path))
            state.SkipWithError("export failed");
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ReportPeakMemory(state, start);
    const double bytes = static_cast<double>(std::filesystem::file_size(path));
    SetCsvCounters(state, log, bytes);
    const auto awk = g_awkBytesPerSecond.find(seconds);
    if (awk != g_awkBytesPerSecond.end())
        state.counters["x_awk"] = bytes * static_cast<double>(state.iterations()) / elapsed / awk->second;
}
// A hundredth, a tenth and all of the hour, each right after its yardstick.
BENCHMARK(AwkRewriteCsv)->ArgName("seconds")->Arg(36)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(ExportLogCsv)->ArgName("seconds")->Arg(36)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(AwkRewriteCsv)->ArgName("seconds")->Arg(360)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(ExportLogCsv)->ArgName("seconds")->Arg(360)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(AwkRewriteCsv)->ArgName("seconds")->Arg(3600)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(ExportLogCsv)->ArgName("seconds")->Arg(3600)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

namespace {

std::string LayoutParam(int pid)
{
    return "<param pid_address=\"" + std::to_string(pid) + "\" setname=\"SAE\" />";
}

// The dashboard a saved log has: a chart of engine speed, road speed, throttle and load, and a
// gauge tab; the document opens it with the log.
const std::string kLayoutText =
    "<log_layout version=\"1.0\"><tab_view selected=\"1\" caption=\"Chart 1\" "
    "param_view_class=\"CParamChartView\"><param_tab_view splitter_height=\"160\"><param_view>" +
    LayoutParam(12) + LayoutParam(13) + LayoutParam(17) + LayoutParam(4) +
    "</param_view></param_tab_view></tab_view><tab_view selected=\"0\" caption=\"Gauge 2\" "
    "param_view_class=\"CParamGaugeView\"><param_tab_view splitter_height=\"160\"><param_view>" +
    LayoutParam(12) + LayoutParam(5) + LayoutParam(11) + LayoutParam(14) +
    "</param_view></param_tab_view></tab_view></log_layout>";

// The bench log cut to its first 1/divisor, with the same channels bound to the same records,
// and its document as plain XML and in the container. Every figure of the streaming reader and
// writer is taken at three sizes, to show that it grows in step with the log.
struct SizedLog
{
    explicit SizedLog(int divisor)
    {
        const CLogData& full = Log().log;
        log.GetVehicleIdentifier() = full.GetVehicleIdentifier();
        for (int32_t i = 0; i < full.GetChannelCount(); ++i) {
            const CParamDescriptor* source = full.GetChannel(i);
            CParamDescriptor* channel = log.AddParam(*source->GetAddress());
            log.AddToBus(CLogData::kLegacyBus, channel);
            const int32_t count = source->GetCount() / divisor;
            for (int32_t s = 0; s < count; ++s)
                channel->AppendSample(source->GetSample(s));
            channel->ComputeRange();
            samples += count;
        }
        const std::string name = "sized_" + std::to_string(divisor);
        xmlPath = Log().Path((name + ".xml").c_str());
        containerPath = Log().Path((name + ".log").c_str());
        std::string text;
        const CXmlDom layout(kLayoutText);
        CLogDocumentWriter::Write(text, nullptr, nullptr, log, layout.RootElement(), nullptr);
        xmlBytes = text.size();
        std::ofstream(xmlPath, std::ios::binary) << text;
        CSecureFile container;
        container.SaveData(text.data(), static_cast<int32_t>(text.size()), containerPath);
    }

    CLogData log;
    int64_t samples = 0;
    std::string xmlPath;
    std::string containerPath;
    size_t xmlBytes = 0;
};

// All three are made at the first use, while the records the bench log is bound to live: reading
// a log replaces them.
SizedLog& Sized(int divisor)
{
    static std::map<int, std::unique_ptr<SizedLog>> logs;
    if (logs.empty()) {
        for (int each : {100, 10, 1})
            logs[each] = std::make_unique<SizedLog>(each);
    }
    return *logs.at(divisor);
}

// Sizes are given as the divisor of the hour-long log.
void SizeArguments(benchmark::internal::Benchmark* bench)
{
    bench->ArgName("divisor")->Arg(100)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

void SetSizedCounters(benchmark::State& state, const SizedLog& sized, double bytes)
{
    state.counters["samples"] = static_cast<double>(sized.samples);
    state.counters["MB"] = Megabytes(bytes);
    state.counters["xml_MB"] = Megabytes(static_cast<double>(sized.xmlBytes));
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

} // namespace

// Saving a log document: the text of a tree with an element per sample, put into the container
// whole (as saving did before), and the text compressed, enciphered and written a slice at a
// time as it is made.
static void SaveTree(benchmark::State& state)
{
    SizedLog& sized = Sized(static_cast<int>(state.range(0)));
    const long start = StartPeakMemory();
    int64_t bytes = 0;
    for (auto _ : state) {
        const std::string text = DocumentText(sized.log);
        CSecureFile file;
        if (!file.SaveData(text.data(), static_cast<int32_t>(text.size()), Log().Path("saved_tree.log")))
            state.SkipWithError("save failed");
        bytes = static_cast<int64_t>(text.size());
    }
    ReportPeakMemory(state, start);
    SetSizedCounters(state, sized, static_cast<double>(bytes));
}
BENCHMARK(SaveTree)->Apply(SizeArguments);

static void SaveStream(benchmark::State& state)
{
    SizedLog& sized = Sized(static_cast<int>(state.range(0)));
    const long start = StartPeakMemory();
    int64_t bytes = 0;
    for (auto _ : state) {
        const auto write = [&sized, &bytes](const CSlicedText::Receiver& receiver) {
            bytes = 0;
            CLogDocumentWriter::Write(
                [&receiver, &bytes](const char* data, size_t size) {
                    bytes += static_cast<int64_t>(size);
                    receiver(data, size);
                },
                nullptr, nullptr, sized.log, nullptr, nullptr);
        };
        CSecureFile file;
        if (!file.SaveText(write, Log().Path("saved_stream.log")))
            state.SkipWithError("save failed");
    }
    ReportPeakMemory(state, start);
    SetSizedCounters(state, sized, static_cast<double>(bytes));
    state.counters["file_MB"] =
        Megabytes(static_cast<double>(std::filesystem::file_size(Log().Path("saved_stream.log"))));
}
BENCHMARK(SaveStream)->Apply(SizeArguments);

namespace {

// The steps a save goes through, each measured with those before it: the text alone, then
// compressed, then enciphered as well. SaveStream adds the file (written and synced).
enum SaveStep { kText = 1, kTextCompressed, kTextCompressedEnciphered };

void SaveStepArguments(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"divisor", "steps"});
    for (int divisor : {100, 10, 1}) {
        for (int steps : {kText, kTextCompressed, kTextCompressedEnciphered})
            bench->Args({divisor, steps});
    }
    bench->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

} // namespace

// Where saving spends its time.
static void SaveSteps(benchmark::State& state)
{
    SizedLog& sized = Sized(static_cast<int>(state.range(0)));
    const int steps = static_cast<int>(state.range(1));
    const BlowfishContext& context = GetStorageCipher()->context;
    std::vector<uint8_t> block(size_t(1) << 20);
    size_t blockFill = 0;
    const auto encipher = [&](const uint8_t* data, size_t size) {
        for (size_t done = 0; done < size;) {
            const size_t part = std::min(size - done, block.size() - blockFill);
            std::memcpy(block.data() + blockFill, data + done, part);
            blockFill += part;
            done += part;
            if (blockFill == block.size()) {
                blowfish_encrypt_blocks(context, block.data(), block.size());
                blockFill = 0;
            }
        }
    };
    const long start = StartPeakMemory();
    int64_t payload = 0;
    for (auto _ : state) {
        CLzfEncoder encoder([&](const uint8_t* data, size_t size) {
            payload += static_cast<int64_t>(size);
            if (steps == kTextCompressedEnciphered)
                encipher(data, size);
        });
        CLogDocumentWriter::Write(
            [&](const char* data, size_t size) {
                if (steps >= kTextCompressed)
                    encoder.Write(data, size);
                benchmark::DoNotOptimize(data);
            },
            nullptr, nullptr, sized.log, nullptr, nullptr);
        encoder.Finish();
    }
    ReportPeakMemory(state, start);
    SetSizedCounters(state, sized, static_cast<double>(sized.xmlBytes));
}
BENCHMARK(SaveSteps)->Apply(SaveStepArguments);

static void ExportCsv(benchmark::State& state)
{
    SizedLog& sized = Sized(static_cast<int>(state.range(0)));
    const long start = StartPeakMemory();
    for (auto _ : state) {
        if (!sized.log.ExportToCSV(Log().Path("sized.csv")))
            state.SkipWithError("export failed");
    }
    ReportPeakMemory(state, start);
    SetSizedCounters(state, sized, static_cast<double>(std::filesystem::file_size(Log().Path("sized.csv"))));
}
BENCHMARK(ExportCsv)->Apply(SizeArguments);

// Where opening spends its time: TinyXML's parse alone, and our reading of the parsed element.
static void ParseLogXmlOnly(benchmark::State& state)
{
    LargeLog& large = Log();
    large.WriteFiles();
    CSecureFile file;
    file.LoadData(large.Path("large.xml"));
    const long start = StartPeakMemory();
    for (auto _ : state) {
        CXmlDom dom;
        dom.Parse(file.GetData(), nullptr, TIXML_DEFAULT_ENCODING);
        benchmark::DoNotOptimize(dom.RootElement());
    }
    ReportPeakMemory(state, start);
    SetLogCounters(state, static_cast<double>(large.xmlBytes));
}
BENCHMARK(ParseLogXmlOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

static void ReadParsedLogData(benchmark::State& state)
{
    LargeLog& large = Log();
    large.WriteFiles();
    CSecureFile file;
    file.LoadData(large.Path("large.xml"));
    CXmlDom dom;
    dom.Parse(file.GetData(), nullptr, TIXML_DEFAULT_ENCODING);
    file.Clear();
    const TiXmlElement* element = dom.RootElement()->FirstChildElement("log_data");
    const long start = StartPeakMemory();
    for (auto _ : state) {
        CLogData log;
        if (!log.ReadFromXml(element, nullptr))
            state.SkipWithError("read failed");
    }
    ReportPeakMemory(state, start);
    SetLogCounters(state, static_cast<double>(large.xmlBytes));
}
BENCHMARK(ReadParsedLogData)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Opening a log document file: the file, the parse and the reading.
static void OpenLogFile(benchmark::State& state, const char* name)
{
    LargeLog& large = Log();
    large.WriteFiles();
    const long start = StartPeakMemory();
    for (auto _ : state) {
        CLogData log;
        if (!OpenLogDocument(large.Path(name), log))
            state.SkipWithError("open failed");
    }
    ReportPeakMemory(state, start);
    SetLogCounters(state, static_cast<double>(large.xmlBytes));
}
// A plain ".xml" log, and a saved log whose container is deciphered and decompressed first.
BENCHMARK_CAPTURE(OpenLogFile, plain_xml, "large.xml")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(OpenLogFile, container, "large.log")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// xmllint on the same file, as a child process: its wall time and its own peak memory. A
// process's peak resident set starts from that of the process it was forked from, so a small
// copy of this program (started with kMeasureCommand) forks xmllint and reports what wait4
// says of it.
static void Xmllint(benchmark::State& state, std::vector<std::string> arguments)
{
    LargeLog& large = Log();
    large.WriteFiles();
    arguments.insert(arguments.begin(), {g_programPath, kMeasureCommand, "xmllint"});
    arguments.push_back(large.Path("large.xml"));
    ChildMeasurement measured;
    for (auto _ : state) {
        if (!MeasureInSmallProcess(arguments, measured)) {
            state.SkipWithError("xmllint failed");
            return;
        }
        state.SetIterationTime(measured.seconds);
    }
    state.counters["peak_MB"] = measured.peakKilobytes / 1024.0;
    SetLogCounters(state, static_cast<double>(large.xmlBytes));
}
BENCHMARK_CAPTURE(Xmllint, whole_document, std::vector<std::string>{"--noout"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK_CAPTURE(Xmllint, streaming, std::vector<std::string>{"--stream", "--noout"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

namespace {

// Opens a log document as the document did before: the text copied, parsed into a tree, then
// its "log_data" read from the tree.
bool OpenThroughTree(const std::string& path, CLogData& log)
{
    CSecureFile file;
    if (!file.LoadData(path))
        return false;
    CXmlDom dom;
    if (!dom.SetXml(std::string(file.GetData(), static_cast<size_t>(file.GetSize()))))
        return false;
    const TiXmlElement* root = dom.RootElement();
    return root && log.ReadFromXml(root->FirstChildElement("log_data"), nullptr);
}

// Opens a log document as the document does now: the text parsed in one pass as it is read (a
// plain file) or once it comes out of the container, and let go before the channels are made.
bool OpenThroughStream(const std::string& path, CLogData& log)
{
    CLogDocumentReader reader;
    return reader.ReadFile(path, nullptr) && reader.HasLogData() && reader.ReadLogData(log, nullptr);
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The open's time against xmllint streaming through the same text right after it, outside the
// step's own time: a ratio of two runs side by side holds when the machine's speed drifts.
void ReportRatioToXmllint(benchmark::State& state, const SizedLog& sized, double seconds)
{
    ChildMeasurement measured;
    if (!MeasureInSmallProcess({g_programPath, kMeasureCommand, "xmllint", "--stream", "--noout", sized.xmlPath},
                               measured) ||
        measured.seconds <= 0) {
        state.SkipWithError("xmllint failed");
        return;
    }
    state.counters["xmllint_ms"] = measured.seconds * 1000.0;
    state.counters["x_xmllint"] = seconds / measured.seconds;
}

// Opening at three sizes from the container (1) or plain XML (0): peak memory while opening, and
// what stays resident with the open log, per sample.
void OpenSized(benchmark::State& state, bool (*open)(const std::string&, CLogData&))
{
    SizedLog& sized = Sized(static_cast<int>(state.range(0)));
    const std::string& path = state.range(1) ? sized.containerPath : sized.xmlPath;
    const long start = StartPeakMemory();
    long resident = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        CLogData log;
        if (!open(path, log))
            state.SkipWithError("open failed");
        seconds = SecondsSince(begin);
        resident = StatusKilobytes("VmRSS");
        state.PauseTiming();
        ReportRatioToXmllint(state, sized, seconds);
        state.ResumeTiming();
    }
    ReportPeakMemory(state, start);
    SetSizedCounters(state, sized, static_cast<double>(sized.xmlBytes));
    state.counters["kept_MB"] = (resident - start) / 1024.0;
    state.counters["kept_B_per_sample"] = (resident - start) * 1024.0 / static_cast<double>(sized.samples);
    state.counters["peak_B_over_text_per_sample"] =
        ((StatusKilobytes("VmHWM") - start) * 1024.0 - static_cast<double>(sized.xmlBytes)) /
        static_cast<double>(sized.samples);
}

void OpenArguments(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"divisor", "container"});
    for (int container : {0, 1}) {
        for (int divisor : {100, 10, 1})
            bench->Args({divisor, container});
    }
    bench->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

// The opens that are held against xmllint, three times each: their figures are the median (and
// the mean and spread) of the three, ratios included.
void OpenAgainstXmllintArguments(benchmark::internal::Benchmark* bench)
{
    OpenArguments(bench);
    bench->Repetitions(3)->ReportAggregatesOnly(true);
}

} // namespace

// The container's share of opening one: its text read, deciphered and decompressed a slice at a
// time, and not parsed.
static void ReadContainerText(benchmark::State& state)
{
    SizedLog& sized = Sized(static_cast<int>(state.range(0)));
    const long start = StartPeakMemory();
    for (auto _ : state) {
        const bool read = CSecureFile::ReadText(sized.containerPath, [](const char* data, size_t, int64_t) {
            benchmark::DoNotOptimize(data);
            return true;
        });
        if (!read)
            state.SkipWithError("read failed");
    }
    ReportPeakMemory(state, start);
    SetSizedCounters(state, sized, static_cast<double>(sized.xmlBytes));
}
BENCHMARK(ReadContainerText)->Apply(SizeArguments);

static void OpenTree(benchmark::State& state)
{
    OpenSized(state, OpenThroughTree);
}
BENCHMARK(OpenTree)->Apply(OpenArguments);

static void OpenStream(benchmark::State& state)
{
    OpenSized(state, OpenThroughStream);
}
BENCHMARK(OpenStream)->Apply(OpenAgainstXmllintArguments);

// A document and its main window, shown offscreen as a user has it before opening a log; the
// notes would come up over the log once it is open.
struct ShownWindow
{
    ShownWindow(CSettingsStore& settings, FakeDocumentPrompts& prompts)
        : document(std::make_unique<CVelmoraDoc>(settings, prompts))
    {
        document->GetOptions().showNotesOnOpen = false;
        frame = std::make_unique<CMainFrame>(*document, settings);
        frame->resize(1280, 800);
        frame->show();
        QCoreApplication::processEvents();
    }
    // The window first, then the document it shows.
    void Close()
    {
        frame.reset();
        document.reset();
    }

    std::unique_ptr<CVelmoraDoc> document;
    std::unique_ptr<CMainFrame> frame;
};

// The document's whole open as the program runs it, in a main window shown offscreen as a user
// has it when choosing File, Open: the open command (CMainFrame::OpenLog: the stream, the
// parameter records, the tree, the dashboard's tabs, the slider and the pages, up to the title),
// then the events it left until the window shows the log. Peak memory is the process's while
// opening; the window and the document exist before.
static void OpenDocument(benchmark::State& state)
{
    SizedLog& sized = Sized(static_cast<int>(state.range(0)));
    const QString path = QString::fromStdString(state.range(1) ? sized.containerPath : sized.xmlPath);
    QTemporaryDir folder;
    CSettingsStore settings(folder.filePath(QStringLiteral("Velmora.conf")));
    FakeDocumentPrompts prompts;
    long start = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ShownWindow window(settings, prompts);
        start = StartPeakMemory();
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        const bool opened = window.frame->OpenLog(path);
        QCoreApplication::processEvents();
        const double seconds = SecondsSince(begin);
        if (!opened || !prompts.messages.isEmpty())
            state.SkipWithError("open failed");
        state.PauseTiming();
        ReportPeakMemory(state, start);
        ReportRatioToXmllint(state, sized, seconds);
        window.Close();
        state.ResumeTiming();
    }
    SetSizedCounters(state, sized, static_cast<double>(sized.xmlBytes));
}
BENCHMARK(OpenDocument)->Apply(OpenAgainstXmllintArguments);

namespace {

// The sample drive the build writes, as plain XML, with its notes or its chart tab's caption
// grown to megabytes of words: an element the reader reads from its own text over many slices.
const char* const kSampleDriveNotes = "Sample drive: idle, a run through the gears to 100 km/h, cruising, a stop and a "
                                      "second run.";
const char* const kSampleDriveCaption = "caption=\"Chart 1\"";

// Words of a driver's notes, a line of about 70 bytes after another, up to the size.
std::string NoteWords(size_t bytes)
{
    const char* const words[] = {"idle",  "throttle", "boost", "knock", "retard", "coolant", "warm",
                                 "shift", "cruise",   "stop",  "light", "load",   "airflow", "trim"};
    std::string text;
    text.reserve(bytes + 16);
    for (size_t i = 0, line = 0; text.size() < bytes; ++i) {
        text += words[(i * 7 + i / 13) % std::size(words)];
        text += text.size() - line > 70 ? '\n' : ' ';
        if (text.back() == '\n')
            line = text.size();
    }
    text.resize(bytes);
    return text;
}

// The sample drive's text with the place's text replaced by the words, or empty when the build's
// sample drive does not read.
std::string GrownSampleDrive(bool inCaption, size_t bytes)
{
    CSecureFile file;
    if (!file.LoadData(std::string(VELMORA_PROGRAM_DIR) + "/samples/Sample_Drive.log"))
        return std::string();
    std::string text(file.GetData(), static_cast<size_t>(file.GetSize()));
    const std::string place = inCaption ? kSampleDriveCaption : kSampleDriveNotes;
    const size_t at = text.find(place);
    if (at == std::string::npos)
        return std::string();
    const std::string words = NoteWords(bytes);
    return text.replace(at, place.size(), inCaption ? "caption=\"" + words + "\"" : words);
}

// xmllint streaming through a file (--huge, for a text or an attribute beyond its 10 MB), given
// up after kXmllintSeconds: libxml2's push parser looks again through what it holds of a long
// start tag with each piece it gets, so xmllint, fed a few hundred bytes at a time, takes 42 s
// for an attribute of 12 MiB, and most of an hour for one of 100 MiB. False when it failed or
// gave up.
const int kXmllintSeconds = 60;

bool MeasureXmllintHuge(const std::string& path, ChildMeasurement& measured)
{
    return MeasureInSmallProcess({g_programPath, kMeasureCommand, "timeout", std::to_string(kXmllintSeconds), "xmllint",
                                  "--huge", "--stream", "--noout", path},
                                 measured) &&
           measured.seconds > 0;
}

} // namespace

// The sample drive with megabytes of notes (0) or of its chart tab's caption (1), opened as the
// program opens a plain log: in a main window shown offscreen, from the open command until the
// window shows the log, as OpenDocument does. The reader alone on the same file (reader_ms), and
// xmllint streaming through it right after, as the ratio to it (x_xmllint); ms_per_MB stays
// flat as the notes grow. A start tag of over 10 MB is beyond libxml2's own bound, which the
// reader keeps: the log of the long caption is refused (read = 0), and xmllint gives up on it.
static void OpenGrownSampleDrive(benchmark::State& state)
{
    OpenShippedDatabase();
    const bool inCaption = state.range(0) != 0;
    const size_t bytes = static_cast<size_t>(state.range(1)) << 20;
    ScopedTempDir folder;
    const std::string path = folder.Path() + "/Sample_Drive.xml";
    {
        const std::string text = GrownSampleDrive(inCaption, bytes);
        if (text.empty()) {
            state.SkipWithError("the sample drive does not read");
            return;
        }
        std::ofstream(path, std::ios::binary) << text;
    }
    CSettingsStore settings(QString::fromStdString(folder.Path() + "/Velmora.conf"));
    FakeDocumentPrompts prompts;
    double seconds = 0;
    bool opened = false;
    for (auto _ : state) {
        const ShownWindow window(settings, prompts);
        prompts.messages.clear();
        const long start = StartPeakMemory();
        const auto begin = std::chrono::steady_clock::now();
        opened = window.frame->OpenLog(QString::fromStdString(path));
        QCoreApplication::processEvents();
        seconds = SecondsSince(begin);
        state.SetIterationTime(seconds);
        opened = opened && prompts.messages.isEmpty();
        ReportPeakMemory(state, start);
    }
    const double megabytes = Megabytes(static_cast<double>(std::filesystem::file_size(path)));
    state.counters["MB"] = megabytes;
    state.counters["ms_per_MB"] = seconds * 1000.0 / megabytes;
    state.counters["read"] = opened ? 1 : 0;
    const auto begin = std::chrono::steady_clock::now();
    CLogDocumentReader reader;
    const bool read = reader.ReadFile(path, nullptr);
    state.counters["reader_ms"] = SecondsSince(begin) * 1000.0;
    if (opened != !inCaption || read != opened)
        state.SkipWithError(opened ? "read" : "refused");
    ChildMeasurement measured;
    if (MeasureXmllintHuge(path, measured)) {
        state.counters["xmllint_ms"] = measured.seconds * 1000.0;
        state.counters["x_xmllint"] = seconds / measured.seconds;
    } else if (measured.seconds >= kXmllintSeconds) {
        state.counters["xmllint_gave_up_s"] = kXmllintSeconds;
    } else {
        state.SkipWithError("xmllint failed");
    }
}
// Three times each, for the median; the refused caption once, as xmllint takes a minute on it.
BENCHMARK(OpenGrownSampleDrive)
    ->ArgNames({"caption", "MiB"})
    ->Args({0, 25})
    ->Args({0, 50})
    ->Args({0, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(OpenGrownSampleDrive)
    ->ArgNames({"caption", "MiB"})
    ->Args({1, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// The two streaming parsers on the plain XML of the full log, each doing the least a reader
// does: every value's time and data attribute found and its time read.
namespace {

struct ExpatCount
{
    int64_t values = 0;
    uint64_t timeSum = 0;
};

void CountExpatValue(void* data, const char* name, const char** attributes)
{
    auto* count = static_cast<ExpatCount*>(data);
    if (std::strcmp(name, "value") != 0 || !attributes[0])
        return;
    uint32_t time = 0;
    std::from_chars(attributes[1], attributes[1] + std::strlen(attributes[1]), time);
    count->timeSum += time;
    ++count->values;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

static void ParserExpat(benchmark::State& state)
{
    const std::string text = ReadWhole(Sized(1).xmlPath);
    ExpatCount count;
    for (auto _ : state) {
        count = ExpatCount();
        XML_Parser parser = XML_ParserCreate("ISO-8859-1");
        XML_SetUserData(parser, &count);
        XML_SetStartElementHandler(parser, CountExpatValue);
        if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat failed");
        XML_ParserFree(parser);
    }
    state.counters["values"] = static_cast<double>(count.values);
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(ParserExpat)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

namespace {

void CountSaxValue(void* data, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**, int count,
                   int, const xmlChar** attributes)
{
    auto* counted = static_cast<ExpatCount*>(data);
    if (std::strcmp(reinterpret_cast<const char*>(name), "value") != 0 || count == 0)
        return;
    uint32_t time = 0;
    std::from_chars(reinterpret_cast<const char*>(attributes[3]), reinterpret_cast<const char*>(attributes[4]), time);
    counted->timeSum += time;
    ++counted->values;
}

} // namespace

// libxml2's SAX2 push parser, which the program uses, fed a megabyte at a time.
static void ParserLibxml2Sax(benchmark::State& state)
{
    const std::string text = ReadWhole(Sized(1).xmlPath);
    ExpatCount count;
    for (auto _ : state) {
        count = ExpatCount();
        xmlSAXHandler handler{};
        handler.initialized = XML_SAX2_MAGIC;
        handler.startElementNs = CountSaxValue;
        xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, &count, nullptr, 0, nullptr);
        xmlCtxtUseOptions(context, XML_PARSE_HUGE);
        const size_t chunk = size_t(1) << 20;
        for (size_t done = 0; done < text.size(); done += chunk)
            xmlParseChunk(context, text.data() + done, static_cast<int>(std::min(chunk, text.size() - done)), 0);
        xmlParseChunk(context, nullptr, 0, 1);
        if (!context->wellFormed)
            state.SkipWithError("libxml2 failed");
        xmlFreeParserCtxt(context);
    }
    state.counters["values"] = static_cast<double>(count.values);
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(ParserLibxml2Sax)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

static void ParserLibxml2Reader(benchmark::State& state)
{
    const std::string text = ReadWhole(Sized(1).xmlPath);
    int64_t values = 0;
    uint64_t timeSum = 0;
    for (auto _ : state) {
        values = 0;
        xmlTextReaderPtr reader =
            xmlReaderForMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_HUGE);
        while (xmlTextReaderRead(reader) == 1) {
            if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT ||
                std::strcmp(reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader)), "value") != 0 ||
                xmlTextReaderMoveToFirstAttribute(reader) != 1)
                continue;
            const char* time = reinterpret_cast<const char*>(xmlTextReaderConstValue(reader));
            uint32_t parsed = 0;
            std::from_chars(time, time + std::strlen(time), parsed);
            timeSum += parsed;
            xmlTextReaderMoveToNextAttribute(reader);
            benchmark::DoNotOptimize(xmlTextReaderConstValue(reader));
            ++values;
        }
        xmlFreeTextReader(reader);
    }
    state.counters["values"] = static_cast<double>(values);
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(ParserLibxml2Reader)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

static void ParserLogDocumentReader(benchmark::State& state)
{
    const std::string text = ReadWhole(Sized(1).xmlPath);
    for (auto _ : state) {
        CLogDocumentReader reader;
        if (!reader.Parse(text.data(), text.size(), nullptr))
            state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(ParserLogDocumentReader)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// xmllint streaming through the plain XML of each size, the yardstick of opening it.
static void XmllintStreamSized(benchmark::State& state)
{
    SizedLog& sized = Sized(static_cast<int>(state.range(0)));
    const std::vector<std::string> arguments = {g_programPath, kMeasureCommand, "xmllint",
                                                "--stream",    "--noout",       sized.xmlPath};
    ChildMeasurement measured;
    for (auto _ : state) {
        if (!MeasureInSmallProcess(arguments, measured)) {
            state.SkipWithError("xmllint failed");
            return;
        }
        state.SetIterationTime(measured.seconds);
    }
    state.counters["peak_MB"] = measured.peakKilobytes / 1024.0;
    SetSizedCounters(state, sized, static_cast<double>(sized.xmlBytes));
}
BENCHMARK(XmllintStreamSized)
    ->ArgName("divisor")
    ->Arg(100)
    ->Arg(10)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// The check of start tags alone on the plain XML of the full log, as the reader runs it on each
// slice before the parser gets it: its share of an open.
static void CheckStartTags(benchmark::State& state)
{
    const std::string text = ReadWhole(Sized(1).xmlPath);
    for (auto _ : state) {
        CXmlStreamCheck check;
        for (size_t done = 0; done < text.size(); done += CSliceReadAhead::kSliceSize) {
            if (!check.Take(text.data() + done, std::min(CSliceReadAhead::kSliceSize, text.size() - done)))
                state.SkipWithError("refused");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(CheckStartTags)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

namespace {

// The worst shapes of a log document of 8 MiB, the size of a short log, whose elements hold
// attributes instead of samples, beside the same size of samples.
const size_t kWorstShapeBytes = size_t(8) << 20;

std::string CrowdedElement(const char* name, int attributes)
{
    std::string text = std::string("<") + name;
    for (int i = 0; i < attributes; ++i)
        text += " a" + std::to_string(i) + "=\"\"";
    return text + "/>";
}

// Elements made by element(index) after head, until the text is as large as the shape.
std::string FillShape(std::string head, const std::function<std::string(int)>& element, const std::string& tail)
{
    for (int index = 0; head.size() + tail.size() < kWorstShapeBytes; ++index)
        head += element(index);
    return head + tail;
}

std::string WorstShape(const std::string& shape)
{
    const std::string head = "<log_document><log_data version=\"1.0\"><parameters/></log_data>";
    const std::string tail = "</log_document>";
    const std::string crowded = CrowdedElement("other", kMaxXmlAttributes);
    if (shape == "samples") {
        return FillShape(
            "<log_document><log_data version=\"1.0\"><parameters><param pid_address=\"12\"><values size=\"2\">",
            [](int index) {
                return "<value time=\"" + std::to_string(index * 50) + "\" data=\"" + std::to_string(index % 4096) +
                       "\" />\n";
            },
            "</values></param></parameters></log_data></log_document>");
    }
    // The dashboard's element with attribute after attribute, as many as the text holds.
    if (shape == "one_element_of_many_attributes") {
        return FillShape(
            head + "<log_layout version=\"1.0\"", [](int index) { return " a" + std::to_string(index) + "=\"\""; },
            "/>" + tail);
    }
    // Elements the reader passes over; a dashboard of them, which is beyond a dashboard's bounds
    // and left out; and the largest dashboard within them, which TinyXML parses.
    if (shape == "elements_of_the_most_attributes")
        return FillShape(
            head, [&crowded](int) { return crowded; }, tail);
    if (shape == "layout_of_the_most_attributes")
        return FillShape(
            head + "<log_layout version=\"1.0\">", [&crowded](int) { return crowded; }, "</log_layout>" + tail);
    if (shape == "largest_layout_kept") {
        const std::string element = CrowdedElement("tab", kMaxLayoutAttributes);
        std::string layout = head + "<log_layout version=\"1.0\">";
        // The root and its version, then each element with its attributes.
        for (size_t nodes = 2; nodes + kMaxLayoutAttributes + 1 <= kMaxLayoutNodes; nodes += kMaxLayoutAttributes + 1)
            layout += element;
        return layout + "</log_layout>" + tail;
    }
    // Defaults the parser would add to each short element, and namespace declarations it would
    // look through for each.
    if (shape == "attribute_defaults") {
        std::string defaults = "<!DOCTYPE log_document [<!ATTLIST other";
        for (int i = 0; i < kMaxXmlAttributes; ++i)
            defaults += " a" + std::to_string(i) + " CDATA \"\"";
        return FillShape(
            defaults + ">]>" + head, [](int) { return std::string("<other/>"); }, tail);
    }
    if (shape == "namespace_declarations") {
        std::string declarations = "<log_document";
        for (int i = 0; i < kMaxXmlAttributes; ++i)
            declarations += " xmlns:n" + std::to_string(i) + "=\"u\"";
        return FillShape(
            declarations + "><log_data version=\"1.0\"><parameters/></log_data>",
            [](int) { return std::string("<other/>"); }, tail);
    }
    return std::string();
}

} // namespace

// Opens the shape's file as the document opens a plain log: refused, or read in time in
// proportion to its size. What is read is held against xmllint streaming through it.
static void OpenWorstShape(benchmark::State& state, const std::string& shape, bool read)
{
    const std::string text = WorstShape(shape);
    const std::string path = Log().Path(("worst_" + shape + ".xml").c_str());
    std::ofstream(path, std::ios::binary) << text;
    bool opened = false;
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        CLogDocumentReader reader;
        opened = reader.ReadFile(path, nullptr);
        seconds = SecondsSince(begin);
    }
    if (opened != read)
        state.SkipWithError(read ? "refused" : "read");
    state.counters["MB"] = Megabytes(static_cast<double>(text.size()));
    state.counters["read"] = opened ? 1 : 0;
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
    ChildMeasurement measured;
    if (read &&
        MeasureInSmallProcess({g_programPath, kMeasureCommand, "xmllint", "--stream", "--noout", path}, measured) &&
        measured.seconds > 0) {
        state.counters["xmllint_ms"] = measured.seconds * 1000.0;
        state.counters["x_xmllint"] = seconds / measured.seconds;
    }
    std::filesystem::remove(path);
}
// Each shape is opened once: the slow ones took minutes before they were bounded.
#define OPEN_WORST_SHAPE(shape, read)                                                                                  \
    BENCHMARK_CAPTURE(OpenWorstShape, shape, std::string(#shape), read)                                                \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(1)                                                                                                \
        ->UseRealTime()
OPEN_WORST_SHAPE(samples, true);
OPEN_WORST_SHAPE(one_element_of_many_attributes, false);
OPEN_WORST_SHAPE(elements_of_the_most_attributes, true);
OPEN_WORST_SHAPE(layout_of_the_most_attributes, true);
OPEN_WORST_SHAPE(largest_layout_kept, true);
OPEN_WORST_SHAPE(attribute_defaults, false);
OPEN_WORST_SHAPE(namespace_declarations, false);

namespace {

// Logs of 20 MiB whose parts read into trees of their own hold element after element: the sample
// drive with the part first in its place (notes, analog inputs and the vehicle in "log_data", the
// tool's and the vehicle's identity in the root), and a log whose every channel has a threshold
// of as many nodes as a channel's part may hold.
const size_t kCrowdedPartBytes = size_t(20) << 20;

std::string SampleDriveText()
{
    CSecureFile file;
    if (!file.LoadData(std::string(VELMORA_PROGRAM_DIR) + "/samples/Sample_Drive.log"))
        return std::string();
    return std::string(file.GetData(), static_cast<size_t>(file.GetSize()));
}

// The text with element inserted right after the first start tag named after.
std::string InsertAfterStartTag(std::string text, const std::string& after, const std::string& element)
{
    const size_t tag = text.find("<" + after);
    const size_t end = tag == std::string::npos ? tag : text.find('>', tag);
    if (end == std::string::npos)
        return std::string();
    return text.insert(end + 1, element);
}

std::string CrowdedPartLog(const std::string& shape)
{
    const std::string drive = SampleDriveText();
    const auto crowded = [&drive](const std::string& part, const std::string& content) {
        std::string inside;
        const size_t room = kCrowdedPartBytes - std::min(kCrowdedPartBytes, drive.size());
        while (inside.size() + content.size() <= room)
            inside += content;
        return "<" + part + ">" + inside + "</" + part + ">";
    };
    if (shape == "sample_drive")
        return drive;
    if (shape == "notes_of_elements")
        return InsertAfterStartTag(drive, "log_data", crowded("notes", "<a/>"));
    if (shape == "notes_of_elements_and_texts")
        return InsertAfterStartTag(drive, "log_data", crowded("notes", "<a/>t"));
    if (shape == "analog_inputs_of_elements")
        return InsertAfterStartTag(drive, "log_data", crowded("analog_inputs", "<i/>"));
    if (shape == "vehicle_ident_of_elements")
        return InsertAfterStartTag(drive, "log_data", crowded("vehicle_ident", "<e></e>"));
    if (shape == "ravl_version_of_elements")
        return InsertAfterStartTag(drive, "log_document", crowded("ravl_version", "<i/>"));
    if (shape == "get_vehicle_id_of_elements")
        return InsertAfterStartTag(drive, "log_document", crowded("get_vehicle_id", "<i/>"));
    if (shape == "thresholds_of_every_channel") {
        const std::string channel = "<param pid_address=\"12\"><threshold>" +
                                    Repeated("<i/>", CLogPartBounds::kMaxChannelPartNodes - 1) +
                                    "</threshold><values size=\"2\"><value time=\"0\" data=\"1\" /></values></param>";
        std::string channels;
        while (channels.size() + channel.size() <= kCrowdedPartBytes)
            channels += channel;
        return "<log_document><log_data version=\"1.0\"><parameters>" + channels +
               "</parameters></log_data></log_document>";
    }
    return std::string();
}

} // namespace

namespace {

// Opens the log at path in a process of its own, as the program reads a log (bench_logs
// --open-log): opened, or refused, in time in proportion to its size and with a peak memory of a
// small multiple of it. A log document of up to 100 MB is titled or refused within 10 s, with a
// peak of at most 3 times its size and 150 MB (budget_MB).
void MeasureOpenInItsOwnProcess(benchmark::State& state, const std::string& path, double bytes, bool opens)
{
    ChildMeasurement measured;
    for (auto _ : state) {
        MeasureInSmallProcess({g_programPath, kMeasureCommand, g_programPath, "--open-log", path}, measured);
        state.SetIterationTime(measured.seconds);
    }
    if (measured.exitCode != (opens ? 0 : 1))
        state.SkipWithError(((opens ? "refused: " : "read: ") + std::to_string(measured.exitCode)).c_str());
    state.counters["MB"] = Megabytes(bytes);
    state.counters["peak_MB"] = measured.peakKilobytes / 1024.0;
    state.counters["budget_MB"] = 3 * Megabytes(bytes) + 150;
    state.counters["opened"] = measured.exitCode == 0 ? 1 : 0;
}

} // namespace

// Each shape's log beside the sample drive.
static void OpenCrowdedPart(benchmark::State& state, const std::string& shape, bool opens)
{
    OpenShippedDatabase();
    const std::string text = CrowdedPartLog(shape);
    if (text.empty()) {
        state.SkipWithError("no sample drive");
        return;
    }
    const std::string path = Log().Path(("crowded_" + shape + ".xml").c_str());
    std::ofstream(path, std::ios::binary) << text;
    MeasureOpenInItsOwnProcess(state, path, static_cast<double>(text.size()), opens);
    std::filesystem::remove(path);
}
#define OPEN_CROWDED_PART(shape, opens)                                                                                \
    BENCHMARK_CAPTURE(OpenCrowdedPart, shape, std::string(#shape), opens)                                              \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(1)                                                                                                \
        ->UseManualTime()
OPEN_CROWDED_PART(sample_drive, true);
OPEN_CROWDED_PART(notes_of_elements, true);
OPEN_CROWDED_PART(notes_of_elements_and_texts, true);
OPEN_CROWDED_PART(ravl_version_of_elements, true);
OPEN_CROWDED_PART(get_vehicle_id_of_elements, true);
OPEN_CROWDED_PART(analog_inputs_of_elements, false);
OPEN_CROWDED_PART(vehicle_ident_of_elements, false);
OPEN_CROWDED_PART(thresholds_of_every_channel, true);

namespace {

// The sample drive with copies of one channel element right after its first channel: each of
// three samples, later than those of the copy before, or each without samples. The log keeps
// the channel elements it may hold and leaves out the rest.
std::string DriveWithChannelCopies(bool withSamples, size_t copies)
{
    std::string drive = SampleDriveText();
    const size_t firstEnd = drive.find("</param>");
    if (firstEnd == std::string::npos)
        return std::string();
    const std::string head = "<param pid_address=\"12\" name=\"\" acronym=\"\" color=\"255\"";
    std::string inserted;
    for (size_t copy = 0; copy < copies; ++copy) {
        if (!withSamples) {
            inserted += head + " />";
            continue;
        }
        // The drive lasts 300 s.
        const uint64_t time = 300100 + copy * 300;
        inserted += head + "><values count=\"3\" size=\"2\">";
        const char* const data[] = {"bd6", "ba0", "baf"};
        for (int sample = 0; sample < 3; ++sample)
            inserted += "<value time=\"" + std::to_string(time + 100 * sample) + "\" data=\"" + data[sample] + "\" />";
        inserted += "</values></param>";
    }
    return drive.insert(firstEnd + 8, inserted);
}

} // namespace

namespace {

// The sample drive grown into text, written as the named log and opened in a process of its own.
void MeasureOpenOfGrownDrive(benchmark::State& state, const std::string& text, const char* name)
{
    if (text.empty()) {
        state.SkipWithError("no sample drive");
        return;
    }
    const std::string path = Log().Path(name);
    std::ofstream(path, std::ios::binary) << text;
    MeasureOpenInItsOwnProcess(state, path, static_cast<double>(text.size()), true);
    std::filesystem::remove(path);
}

} // namespace

// A channel repeated, and channels without samples, many times over.
static void OpenChannelCopies(benchmark::State& state, bool withSamples)
{
    OpenShippedDatabase();
    MeasureOpenOfGrownDrive(state, DriveWithChannelCopies(withSamples, static_cast<size_t>(state.range(0))),
                            "channel_copies.xml");
}
BENCHMARK_CAPTURE(OpenChannelCopies, repeated_channel, true)
    ->ArgName("copies")
    ->Arg(40000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK_CAPTURE(OpenChannelCopies, empty_channels, false)
    ->ArgName("copies")
    ->Arg(800000)
    ->Arg(1600000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

namespace {

// The sample drive with channels of addresses no database knows before its own, each with its
// parts and a sample, as a save of a legacy log of many PIDs writes them: the log opens with the
// drive's channels and their parts, and the others count toward no bound.
std::string DriveWithUnknownChannels(size_t count)
{
    std::string drive = SampleDriveText();
    const size_t first = drive.find("<param ");
    if (first == std::string::npos)
        return std::string();
    const uint64_t kFirstUnknown = 0x7E000000;
    std::string inserted;
    for (size_t channel = 0; channel < count; ++channel)
        inserted += "<param pid_address=\"" + std::to_string(kFirstUnknown + channel) +
                    "\" name=\"\" acronym=\"\" color=\"8355839\"><threshold><minimum valid=\"0\" value=\"0\" "
                    "color=\"5526698\" /><maximum valid=\"0\" value=\"0\" color=\"11119103\" /></threshold><on "
                    "override=\"0\" color=\"8355839\" text=\"\" /><off override=\"0\" color=\"8421376\" text=\"\" "
                    "/><values count=\"1\" size=\"2\"><value time=\"0\" data=\"bd6\" /></values></param>";
    return drive.insert(first, inserted);
}

// Logs of bare elements by the million, each read on its own from its start tag: channels after
// a byte 0xE9 in the notes, so that the text reads as ISO-8859-1, and its UTF-8 twin (the notes'
// "é" in UTF-8); elements after the first bus, each read as a bus, bare or of an attribute;
// elements inside a channel's values; and values whose data is a reference to no character, each
// left out and told, after an ISO-8859-1 byte too, so that the mend writes the value in UTF-8.
const char* const kBareElementShapes[] = {"iso_8859_1_channels",        "utf8_channels",
                                          "buses",                      "buses_of_an_attribute",
                                          "in_values",                  "references_to_no_character",
                                          "iso_8859_1_values_of_references"};

std::string RepeatedInto(std::string text, const std::string& element, size_t count)
{
    text.reserve(text.size() + element.size() * count + 256);
    for (size_t i = 0; i < count; ++i)
        text += element;
    return text;
}

std::string BareElementsLog(const std::string& shape)
{
    const auto head = [](const char* notes) {
        return std::string("<?xml version=\"1.0\"?>\n<log_document><log_data version=\"1.0\"><notes>") + notes +
               "</notes><parameters busid=\"1\" module=\"PCM\"><param pid_address=\"12\"><values size=\"2\">"
               "<value time=\"0\" data=\"1\"/><value time=\"50\" data=\"2\"/></values></param>";
    };
    const std::string tail = "</parameters></log_data></log_document>\n";
    if (shape == "iso_8859_1_channels")
        return RepeatedInto(head("caf\xE9"), "<a/>", 12500000) + tail;
    if (shape == "utf8_channels")
        return RepeatedInto(head("caf\xC3\xA9"), "<a/>", 12500000) + tail;
    if (shape == "buses")
        return RepeatedInto(head("n") + "</parameters>", "<a/>", 25000000) + "</log_data></log_document>\n";
    if (shape == "buses_of_an_attribute")
        return RepeatedInto(head("n") + "</parameters>", "<a b=\"\"/>", 11100000) + "</log_data></log_document>\n";
    if (shape == "in_values")
        return RepeatedInto(head("n") + "<param pid_address=\"13\"><values size=\"2\">", "<a/>", 25000000) +
               "</values></param>" + tail;
    if (shape == "references_to_no_character" || shape == "iso_8859_1_values_of_references") {
        const std::string data = shape == "references_to_no_character" ? "&#x0;" : "\xE9&#x0;";
        std::string text = head("n") + "<param pid_address=\"13\"><values size=\"2\">";
        text.reserve(size_t(104) << 20);
        for (int i = 0; i < 3000000; ++i)
            text += "<v time=\"" + std::to_string(i * 50) + "\" data=\"" + data + "\"/>";
        return text + "</values></param>" + tail;
    }
    return std::string();
}

// The wall time of opening the log in a process of its own, as the program reads a log, read or
// refused; 0 where it could not be measured.
double OpenSecondsOf(const std::string& path)
{
    ChildMeasurement measured;
    MeasureInSmallProcess({g_programPath, kMeasureCommand, g_programPath, "--open-log", path}, measured);
    return measured.seconds;
}

// The values of those shapes give a reason (a value of neither time nor data, or of empty data),
// so their logs are refused once read.
bool BareElementsLogOpens(const std::string& shape)
{
    return shape != "in_values" && shape != "references_to_no_character" &&
           shape != "iso_8859_1_values_of_references";
}

// xmllint stops at the first byte of an ISO-8859-1 text that declares no encoding, and at the
// first reference to no character: it streams through a twin of such a shape instead, the
// notes' "é" in UTF-8, or each reference naming the digit 0 (its "é" in UTF-8). False for a shape
// it reads as it is.
bool WriteXmllintTwin(const std::string& shape, const std::string& path)
{
    std::string twin;
    if (shape == "iso_8859_1_channels") {
        twin = BareElementsLog("utf8_channels");
    } else if (shape == "references_to_no_character" || shape == "iso_8859_1_values_of_references") {
        const std::string data = shape == "references_to_no_character" ? "&#x0;" : "\xE9&#x0;";
        const std::string twinData = shape == "references_to_no_character" ? "&#x30;" : "\xC3\xA9&#x30;";
        const std::string text = BareElementsLog(shape);
        twin.reserve(text.size() + (size_t(8) << 20));
        size_t done = 0;
        for (size_t at = text.find(data); at != std::string::npos; at = text.find(data, done)) {
            twin.append(text, done, at - done).append(twinData);
            done = at + data.size();
        }
        twin.append(text, done, std::string::npos);
    } else {
        return false;
    }
    std::ofstream(path, std::ios::binary) << twin;
    return true;
}

} // namespace

static void OpenUnknownChannels(benchmark::State& state)
{
    OpenShippedDatabase();
    MeasureOpenOfGrownDrive(state, DriveWithUnknownChannels(static_cast<size_t>(state.range(0))),
                            "unknown_channels.xml");
}
BENCHMARK(OpenUnknownChannels)
    ->ArgName("channels")
    ->Arg(30000)
    ->Arg(800000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Each shape opened in a process of its own, as MeasureOpenInItsOwnProcess does, then again
// (open_s) right before xmllint streams through the same file, or through its twin
// (WriteXmllintTwin); the ISO-8859-1 shape is held against its UTF-8 twin, opened right after
// it, as well. A log of up to 100 MB is read or refused within 2 x xmllint + 1 s (goal_s) and
// 10 s, with a peak of 3 x its size + 150 MB; the ISO-8859-1 log within 1.5 x its twin. A single
// run on a shared machine: the ratios vary by half either way from run to run.
static void OpenBareElements(benchmark::State& state, const std::string& shape)
{
    const std::string path = Log().Path(("bare_" + shape + ".xml").c_str());
    double bytes = 0;
    {
        const std::string text = BareElementsLog(shape);
        bytes = static_cast<double>(text.size());
        std::ofstream(path, std::ios::binary) << text;
    }
    MeasureOpenInItsOwnProcess(state, path, bytes, BareElementsLogOpens(shape));
    const double seconds = state.counters["open_s"] = OpenSecondsOf(path);
    const std::string twin = Log().Path(("bare_twin_" + shape + ".xml").c_str());
    const bool twinned = WriteXmllintTwin(shape, twin);
    if (shape == "iso_8859_1_channels") {
        const double twinSeconds = OpenSecondsOf(twin);
        state.counters["utf8_twin_s"] = twinSeconds;
        state.counters["x_utf8_twin"] = twinSeconds > 0 ? seconds / twinSeconds : 0;
    }
    ChildMeasurement measured;
    if (MeasureInSmallProcess(
            {g_programPath, kMeasureCommand, "xmllint", "--huge", "--stream", "--noout", twinned ? twin : path},
            measured) &&
        measured.seconds > 0) {
        state.counters["xmllint_s"] = measured.seconds;
        state.counters["x_xmllint"] = seconds / measured.seconds;
        state.counters["goal_s"] = std::min(10.0, 2 * measured.seconds + 1);
    }
    std::filesystem::remove(twin);
    std::filesystem::remove(path);
}
#define OPEN_BARE_ELEMENTS(shape)                                                                                      \
    BENCHMARK_CAPTURE(OpenBareElements, shape, std::string(#shape))                                                    \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(1)                                                                                                \
        ->UseManualTime()
OPEN_BARE_ELEMENTS(iso_8859_1_channels);
OPEN_BARE_ELEMENTS(buses);
OPEN_BARE_ELEMENTS(buses_of_an_attribute);
OPEN_BARE_ELEMENTS(in_values);
OPEN_BARE_ELEMENTS(references_to_no_character);
OPEN_BARE_ELEMENTS(iso_8859_1_values_of_references);

// The hour-long log as plain XML, for the same measure.
static void OpenHourLogInItsOwnProcess(benchmark::State& state)
{
    const SizedLog& sized = Sized(1);
    MeasureOpenInItsOwnProcess(state, sized.xmlPath, static_cast<double>(std::filesystem::file_size(sized.xmlPath)),
                               true);
}
BENCHMARK(OpenHourLogInItsOwnProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

namespace {

// 2.4 MB of 12-byte records.
const int kLegacyRecords = 200000;

void AppendBigEndian(std::string& bytes, uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        bytes += static_cast<char>(value >> (8 * i));
}

// A legacy log of PID records that visit the PIDs 0 to distinct - 1 in turn, a record every
// 2 ms, each with two data bytes.
void WriteLegacyLog(const std::string& path, int distinct)
{
    std::string bytes = "SIMPLEPACBEGI2";
    bytes.resize(32, '\0');
    for (int i = 0; i < kLegacyRecords; ++i) {
        AppendBigEndian(bytes, static_cast<uint32_t>(i) * 2, 4);
        AppendBigEndian(bytes, static_cast<uint32_t>(i % distinct), 2);
        bytes += '\2';
        AppendBigEndian(bytes, static_cast<uint32_t>(i), 4);
        bytes += '\0';
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

// Opening a legacy binary log: header and body into a log, with its channels in file order.
static void ReadLegacyBinaryLog(benchmark::State& state)
{
    const int distinct = static_cast<int>(state.range(0));
    ScopedTempDir folder;
    const std::string path = folder.Path() + "/legacy.log";
    WriteLegacyLog(path, distinct);
    int32_t channels = 0;
    for (auto _ : state) {
        CLogData log;
        CBinaryLogFile file;
        if (!file.ReadHeader(path) || !file.ReadBody(&log))
            state.SkipWithError(file.GetErrorText().c_str());
        channels = log.GetChannelCount();
    }
    state.counters["channels"] = channels;
    state.counters["records"] = kLegacyRecords;
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(path)) * state.iterations());
}
BENCHMARK(ReadLegacyBinaryLog)
    ->ArgName("distinct_pids")
    ->Arg(60)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

namespace {

// A legacy log of the memory form of megabytes MB, a record every 2 ms: each record of an address
// of its own, or of the most addresses a log holds in turn.
void WriteMemoryFormLog(const std::string& path, int megabytes, bool ownAddresses)
{
    std::ofstream file(path, std::ios::binary);
    std::string bytes = "SIMPLEPACBEGI3";
    bytes.resize(32, '\0');
    const uint32_t records = static_cast<uint32_t>((static_cast<size_t>(megabytes) << 20) / 12);
    for (uint32_t i = 0; i < records; ++i) {
        AppendBigEndian(bytes, i * 2, 4);
        AppendBigEndian(bytes, ownAddresses ? i : i % static_cast<uint32_t>(CLogPartBounds::kMaxChannels), 4);
        AppendBigEndian(bytes, i, 4);
        if (bytes.size() >= (size_t(1) << 20)) {
            file << bytes;
            bytes.clear();
        }
    }
    file << bytes;
}

} // namespace

// Opening a legacy log of the memory form in a process of its own, against the budget of a log
// document: the log keeps the channels a log holds and leaves out the rest.
static void OpenLegacyMemoryForm(benchmark::State& state, bool ownAddresses)
{
    ScopedTempDir folder;
    const std::string path = folder.Path() + "/memory.log";
    WriteMemoryFormLog(path, static_cast<int>(state.range(0)), ownAddresses);
    MeasureOpenInItsOwnProcess(state, path, static_cast<double>(std::filesystem::file_size(path)), true);
}
#define OPEN_LEGACY_MEMORY_FORM(shape, ownAddresses)                                                                   \
    BENCHMARK_CAPTURE(OpenLegacyMemoryForm, shape, ownAddresses)                                                       \
        ->ArgName("MB")                                                                                                \
        ->Arg(10)                                                                                                      \
        ->Arg(100)                                                                                                     \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(1)                                                                                                \
        ->UseManualTime()
OPEN_LEGACY_MEMORY_FORM(own_addresses, true);
OPEN_LEGACY_MEMORY_FORM(most_addresses_in_turn, false);

namespace {

const char* const kWriteLogsCommand = "--write-logs";
const char* const kOpenLogCommand = "--open-log";

// Writes the documents of the three sizes into the folder, the logs of bare elements, and the
// sample drive with 100 MiB of notes as plain XML, for timing whole processes.
int WriteLogs(const std::string& folder)
{
    for (int divisor : {100, 10, 1}) {
        const SizedLog& sized = Sized(divisor);
        std::filesystem::copy_file(sized.xmlPath, folder + "/log_" + std::to_string(divisor) + ".xml",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(sized.containerPath, folder + "/log_" + std::to_string(divisor) + ".log",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::ofstream(folder + "/sample_drive.xml", std::ios::binary) << SampleDriveText();
    for (const size_t copies : {40000, 400000})
        std::ofstream(folder + "/repeated_channel_" + std::to_string(copies) + ".xml", std::ios::binary)
            << DriveWithChannelCopies(true, copies);
    for (const size_t copies : {800000, 1600000})
        std::ofstream(folder + "/empty_channels_" + std::to_string(copies) + ".xml", std::ios::binary)
            << DriveWithChannelCopies(false, copies);
    std::ofstream(folder + "/unknown_channels_800000.xml", std::ios::binary) << DriveWithUnknownChannels(800000);
    for (const char* shape : kBareElementShapes)
        std::ofstream(folder + "/bare_" + shape + ".xml", std::ios::binary) << BareElementsLog(shape);
    const std::string notes = GrownSampleDrive(false, size_t(100) << 20);
    if (notes.empty())
        return 1;
    std::ofstream(folder + "/sample_drive_notes_100MiB.xml", std::ios::binary) << notes;
    return 0;
}

// Opens a legacy binary log as the document does: its header, then its records.
bool OpenLegacyLog(const std::string& path, CLogData& log)
{
    CBinaryLogFile file;
    return file.ReadHeader(path) && file.ReadBody(&log);
}

// Opens one log as the program does, in a process of its own: the parameter database, then a
// log document through the stream, or a legacy binary log.
int OpenLog(const std::string& path)
{
    OpenShippedDatabase();
    CLogData log;
    std::string reason;
    const bool legacy = KindOfLogFile(path, reason) == LogFileKind::LegacyBinary;
    if (!(legacy ? OpenLegacyLog(path, log) : OpenThroughStream(path, log)))
        return 1;
    int64_t samples = 0;
    for (int32_t i = 0; i < log.GetChannelCount(); ++i)
        samples += log.GetChannel(i)->GetCount();
    std::printf("%lld samples\n", static_cast<long long>(samples));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == kMeasureCommand)
        return MeasureChild(argv + 2);
    if (argc == 3 && std::string(argv[1]) == kOpenLogCommand)
        return OpenLog(argv[2]);
    g_programPath = std::filesystem::read_symlink("/proc/self/exe").string();
    if (argc == 3 && std::string(argv[1]) == kWriteLogsCommand)
        return WriteLogs(argv[2]);
    // The document's windows are drawn offscreen, and the program's settings and documents
    // folder are a temporary home's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

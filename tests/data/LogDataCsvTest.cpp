#include "FakeConverterSource.h"
#include "LogTestSupport.h"
#include "data/PidAddress.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>

namespace {

// Channels whose records show state texts or scaled numbers, without a database.
class CsvLog
{
public:
    CsvLog() { m_source.AddScaling(50, 1.0f, 2.0f, 0.0f, "bar"); }

    // A channel whose raw value r shows the text texts[r]; the record's short name is name.
    CParamDescriptor& StateChannel(const std::string& name, const std::string& unit,
                                   const std::vector<std::string>& texts)
    {
        const int32_t id = NextId();
        for (size_t raw = 0; raw < texts.size(); ++raw) {
            const int32_t converterId = id * 100 + static_cast<int32_t>(raw);
            CPidConverter& converter = m_source.AddScaling(converterId, 0.0f, 0.0f, 0.0f, unit, "ENM");
            converter.SetStateWindow(static_cast<int32_t>(raw), static_cast<int32_t>(raw));
            converter.SetDisplay(texts[raw], "");
            m_source.AddLink(id, converterId);
        }
        return Channel(id, name);
    }

    // A channel that shows half its raw value in bar.
    CParamDescriptor& HalfChannel(const std::string& name)
    {
        const int32_t id = NextId();
        m_source.AddLink(id, 50);
        return Channel(id, name);
    }

    // The text of the log's CSV file.
    std::string Exported()
    {
        ScopedTempDir folder;
        const std::string path = folder.Path() + "/export.csv";
        EXPECT_TRUE(log.ExportToCSV(path));
        return ReadFileBytes(path);
    }

    CLogData log;

private:
    int32_t NextId() { return static_cast<int32_t>(m_records.size()) + 1; }

    CParamDescriptor& Channel(int32_t id, const std::string& name)
    {
        m_records.push_back(std::make_unique<CPidRecord>(MakeRecord(m_source, id, static_cast<uint32_t>(id))));
        m_records.back()->SetDescription(name);
        CPidAddress address;
        address.SetAddress64(static_cast<uint64_t>(id));
        address.SetPidRecord(m_records.back().get());
        CParamDescriptor* channel = log.FindOrAddParam(address);
        log.AddToBus("LEGACY", channel);
        return *channel;
    }

    FakeConverterSource m_source;
    std::vector<std::unique_ptr<CPidRecord>> m_records;
};

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The file-size limit of the process for the life of the guard: writing beyond it fails as a
// full disk does, also for a user who may write everywhere.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

} // namespace

// Each channel shows its value at its own sample times, repeats it in between and leaves the
// cell empty before its first and after its last sample.
TEST(LogDataCsv, RowsFollowEverySampleTime)
{
    CsvLog csv;
    CParamDescriptor& first = csv.StateChannel("First", "", {"0", "1", "2"});
    CParamDescriptor& second = csv.StateChannel("Second", "", {"A"});
    first.AppendSample(RawSample(0, 1, 1));
    first.AppendSample(RawSample(100, 2, 1));
    second.AppendSample(RawSample(50, 0, 1));
    csv.StateChannel("Empty", "", {"0"});

    EXPECT_EQ(csv.Exported(), "Time,First,Second,\n"
                              "Units,,,\n"
                              "0:00:00:000,1,,\n"
                              "0:00:00:050,1,A,\n"
                              "0:00:00:100,2,,\n"
                              "\n");
}

// Sample times are unsigned milliseconds: the rows go on past 2^31 ms in ascending order, and
// the last millisecond the clock holds is a row like any other.
TEST(LogDataCsv, RowsReachTheLastMillisecondOfTheClock)
{
    CsvLog csv;
    CParamDescriptor& first = csv.StateChannel("First", "", {"0", "1", "2"});
    CParamDescriptor& second = csv.StateChannel("Second", "", {"A"});
    first.AppendSample(RawSample(0x7FFFFFFFu, 1, 1));
    first.AppendSample(RawSample(0x80000000u, 2, 1));
    first.AppendSample(RawSample(0xFFFFFFFFu, 0, 1));
    second.AppendSample(RawSample(0xFFFFFFFFu, 0, 1));

    EXPECT_EQ(csv.Exported(), "Time,First,Second,\n"
                              "Units,,,\n"
                              "596:31:23:647,1,,\n"
                              "596:31:23:648,2,,\n"
                              "1193:02:47:295,0,A,\n"
                              "\n");
}

TEST(LogDataCsv, CommasAndBarsInTextsDoNotSplitCells)
{
    ScopedGermanLocale german;
    CsvLog csv;
    CParamDescriptor& state = csv.StateChannel("Speed, front", "km,h", {"a,b|c", "x"});
    CParamDescriptor& number = csv.HalfChannel("Half");
    state.AppendSample(RawSample(3723004, 0, 1));
    number.AppendSample(RawSample(3723004, 3, 1));

    EXPECT_EQ(csv.Exported(), "Time,Speed  front,Half,\n"
                              "Units,km h,bar,\n"
                              "1:02:03:004,a b; c,1.500,\n"
                              "\n");
}

// A file that cannot be written completely is reported, never taken for a success, and the
// file that was there before stays as it was.
TEST(LogDataCsv, WriteFailuresAreReported)
{
    CsvLog csv;
    CParamDescriptor& channel = csv.StateChannel("First", "", {"0", "1"});
    for (uint32_t time = 0; time < 20000; time += 10)
        channel.AppendSample(RawSample(time, time % 2, 1));
    ScopedTempDir folder;
    const std::string existing = folder.Path() + "/old.csv";
    std::ofstream(existing) << "old content";
    std::ofstream(folder.Path() + "/file") << "a file, not a folder";

    struct Case
    {
        const char* what;
        std::string path;
        rlim_t limit;
    };
    const Case cases[] = {
        {"full device", "/dev/full", RLIM_INFINITY},
        {"missing folder", folder.Path() + "/missing/export.csv", RLIM_INFINITY},
        {"folder that is a file", folder.Path() + "/file/export.csv", RLIM_INFINITY},
        {"disk full behind an existing file", existing, 1000},
    };
    for (const Case& c : cases) {
        FakeFilePrompter prompter;
        CapturedLog events;
        {
            ScopedFileSizeLimit limit(c.limit);
            EXPECT_FALSE(csv.log.ExportToCSV(c.path)) << c.what;
        }
        ASSERT_EQ(prompter.messages.size(), 1u) << c.what;
        EXPECT_LE(prompter.messages[0].size(), 1024u);
        ASSERT_FALSE(events.Lines().empty()) << c.what;
        EXPECT_NE(events.Lines().back().find("CLogData::ExportToCSV"), std::string::npos) << c.what;
    }
    EXPECT_EQ(ReadFileBytes(existing), "old content");
    EXPECT_EQ(FilesIn(folder.Path()).size(), 2u) << "no temporary file stays behind";
}

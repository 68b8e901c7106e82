#include "FakeConverterSource.h"
#include "LogTestSupport.h"
#include "data/PidAddress.h"
#include "util/Progress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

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

    // A channel of a record of that quantity type, raw size and sign, whose conversion rows
    // addRows adds to the source for the record's id.
    CParamDescriptor& RecordChannel(const std::string& name, const std::string& quantityType, uint16_t size,
                                    uint16_t sign, const std::function<void(FakeConverterSource&, int32_t)>& addRows)
    {
        const int32_t id = NextId();
        addRows(m_source, id);
        CParamDescriptor& channel = Channel(id, name);
        channel.GetPidRecord()->SetQuantityType(quantityType);
        channel.GetPidRecord()->SetSize(size);
        channel.GetPidRecord()->SetSign(sign);
        return channel;
    }

    // A channel whose address has no PID record: its samples show as they were recorded.
    CParamDescriptor& ChannelWithoutRecord()
    {
        CPidAddress address;
        address.SetAddress64(static_cast<uint64_t>(m_records.size() + 1));
        return ChannelWithoutRecord(address);
    }

    CParamDescriptor& ChannelWithoutRecord(const CParamAddressBase& address)
    {
        m_records.push_back(nullptr);
        CParamDescriptor* channel = log.FindOrAddParam(address);
        log.AddToBus("LEGACY", channel);
        return *channel;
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

// A cell as the export writes it: commas would split it, and packed values join their parts
// with "|", which reads better as "; ".
std::string CsvCell(const std::string& text, bool header)
{
    std::string cell;
    for (char c : text) {
        if (c == ',')
            cell += ' ';
        else if (c == '|' && !header)
            cell += "; ";
        else
            cell += c;
    }
    return cell + ",";
}

// The CSV of the log with every cell made on its own: each channel's text cursor walks its
// samples and converts every one through its PID record (CParamDescriptor::GetTextAtTime).
std::string SampleBySampleCsv(CLogData& log)
{
    std::vector<CParamDescriptor*> channels;
    for (int32_t i = 0; i < log.GetChannelCount(); ++i) {
        if (!log.GetChannel(i)->IsEmpty())
            channels.push_back(log.GetChannel(i));
    }
    std::string names = "Time,", units = "Units,";
    for (CParamDescriptor* channel : channels) {
        names += CsvCell(channel->GetShortName(), true);
        units += CsvCell(channel->GetUnits(), true);
        channel->ResetTextCursor();
    }
    std::string csv = names + "\n" + units + "\n";
    for (;;) {
        uint32_t time = std::numeric_limits<uint32_t>::max();
        bool any = false;
        for (CParamDescriptor* channel : channels)
            any = channel->GetCursorTime(time) || any;
        if (!any)
            break;
        csv += FormatMsTimeColons(time) + ",";
        for (CParamDescriptor* channel : channels)
            csv += CsvCell(channel->GetTextAtTime(time), false);
        csv += "\n";
    }
    return csv + "\n";
}

// Channels of every kind of conversion, with samples at times of their own: gaps, late starts,
// early ends, repeated raw values and repeated times.
class MixedLog : public CsvLog
{
public:
    enum Kind {
        Scaled,
        States,
        Truth,
        Windows,
        FloatRecord,
        Packed,
        MissingConverter,
        NoRows,
        Widths,
        NoRecord,
        kKinds
    };

    explicit MixedLog(uint32_t seed) : m_random(seed) {}

    void AddChannels(int count)
    {
        for (int i = 0; i < count; ++i)
            AddChannel(static_cast<Kind>(i % kKinds));
    }

    void AddChannel(Kind kind)
    {
        const std::string name = "Channel " + std::to_string(m_channels) + (m_channels % 5 == 0 ? ", front" : "");
        ++m_channels;
        switch (kind) {
        case Scaled: {
            const uint8_t size = static_cast<uint8_t>(Pick<int>({1, 2, 3, 4, 5}));
            CParamDescriptor& channel =
                RecordChannel(name, "UNM", size, static_cast<uint16_t>(Pick<int>({0, 1})),
                              [this](FakeConverterSource& source, int32_t id) {
                                  AddScaledRow(source, id, PickUnit(), Pick<int>({0, 0xFFF}), Pick<int>({0, 3}));
                              });
            Fill(channel, size, 0.0);
            break;
        }
        case States: {
            CParamDescriptor& channel =
                RecordChannel(name, "ENM", 1, 0, [this](FakeConverterSource& source, int32_t id) {
                    const char* const texts[][2] = {{"Closed", ""}, {"Open, wide", ""}, {"", "Part|load"}, {"", ""}};
                    for (int state = 0; state < 4; ++state) {
                        const int32_t converterId = NewConverterId();
                        CPidConverter& converter = source.AddScaling(converterId, 0.0f, 0.0f, 0.0f, PickUnit(), "ENM");
                        converter.SetStateWindow(state, state == 3 ? 4 : state);
                        converter.SetDisplay(texts[state][0], texts[state][1]);
                        source.AddLink(id, converterId);
                    }
                });
            FillFrom(channel, 1, {0, 1, 2, 3, 4, 5, 200});
            break;
        }
        case Truth: {
            CParamDescriptor& channel =
                RecordChannel(name, "UNM", 1, 0, [this](FakeConverterSource& source, int32_t id) {
                    switch (Pick<int>({0, 1, 2, 3})) {
                    case 0: AddTruthRow(source, id, "", "", "", Pick<int>({0, 2})); break;
                    case 1: AddTruthRow(source, id, "Lamp", "", "", 0); break;
                    case 2: AddTruthRow(source, id, "Lamp", "Fan", "Running", 1); break;
                    default:
                        for (int state = 0; state < 2; ++state) {
                            CPidConverter& converter = AddTruthRow(source, id, "", "", state ? "On" : "Off", 0);
                            converter.SetStateWindow(state, state);
                        }
                    }
                });
            Fill(channel, 1, 0.0);
            break;
        }
        case Windows: {
            CParamDescriptor& channel =
                RecordChannel(name, "SNM", 2, 1, [this](FakeConverterSource& source, int32_t id) {
                    AddScaledRow(source, id, PickUnit(), 0, 0)
                        .SetValueWindow(Pick({-100.0f, 50.0f}), Pick({200.0f, 10.0f}));
                    AddScaledRow(source, id, PickUnit(), 0, 0).SetStateWindow(-1000, 1000);
                });
            Fill(channel, 2, 0.2);
            break;
        }
        case FloatRecord: {
            CParamDescriptor& channel =
                RecordChannel(name, "FLT", 4, 0, [this](FakeConverterSource& source, int32_t id) {
                    AddScaledRow(source, id, PickUnit(), 0, 0);
                });
            Fill(channel, 4, 0.8);
            break;
        }
        case Packed: {
            CParamDescriptor& channel =
                RecordChannel(name, "PKT", 2, 0, [this](FakeConverterSource& source, int32_t id) {
                    for (int state = 0; state < 2; ++state) {
                        const int32_t converterId = NewConverterId();
                        CPidConverter& converter = source.AddScaling(converterId, 0.0f, 0.0f, 0.0f, "", "ENM");
                        converter.SetStateWindow(state, state);
                        converter.SetDisplay(state ? "Rich" : "Lean", "");
                        converter.SetDescription("Mixture");
                        source.AddLink(id, converterId, 1);
                    }
                    AddTruthRow(source, id, "Pump", "", "", 1).SetQuantityType("BLN");
                    AddScaledRow(source, id, "kPa", 0xFF, 8).SetDescription("Boost");
                });
            Fill(channel, 2, 0.0);
            break;
        }
        case MissingConverter: {
            CParamDescriptor& channel =
                RecordChannel(name, "UNM", 1, 0, [this](FakeConverterSource& source, int32_t id) {
                    source.AddLink(id, 999999);
                    AddScaledRow(source, id, PickUnit(), 0, 0);
                });
            Fill(channel, 1, 0.0);
            break;
        }
        case Widths: {
            // One raw number at several widths and as a float: each shows a value of its own.
            CParamDescriptor& channel =
                RecordChannel(name, "SNM", 1, 1, [this](FakeConverterSource& source, int32_t id) {
                    AddScaledRow(source, id, PickUnit(), 0, 0);
                });
            AddSamples(channel, [this](CParamValue& sample) {
                switch (m_random() % 5) {
                case 0: sample.SetRawValue(0xFF, 1); break;
                case 1: sample.SetRawValue(0xFF, 2); break;
                case 2: sample.SetRawFloat(1.5f); break;
                case 3: sample.SetRawValue(0x3FC00000, 4); break;
                default: sample.SetRawValue(m_random() % 2 ? 0x11 : 0x01, 1); break;
                }
            });
            break;
        }
        case NoRows: Fill(RecordChannel(name, "UNM", 2, 1, [](FakeConverterSource&, int32_t) {}), 2, 0.3); break;
        default: Fill(ChannelWithoutRecord(), 2, 0.5); break;
        }
    }

private:
    template <typename T>
    T Pick(std::initializer_list<T> choices)
    {
        return choices.begin()[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(m_random)];
    }

    // Every unit of the conversion tables, in other cases too, and some they do not know.
    std::string PickUnit()
    {
        return Pick<const char*>({"",   "C",  "c",   "kPa",   "kph", "km",   "Pa",  "lambda", "EQ ratio",
                                  "l",  "Nm", "kg",  "l/min", "mg",  "mm/s", "mm3", "um",     "FAR",
                                  "mi", "F",  "psi", "PSI",   "Hz",  "uSec", "rpm"});
    }

    int32_t NewConverterId() { return ++m_converters; }

    CPidConverter& AddScaledRow(FakeConverterSource& source, int32_t id, const std::string& unit, int32_t mask,
                                int32_t shift)
    {
        const int32_t converterId = NewConverterId();
        CPidConverter& converter =
            source.AddScaling(converterId, Pick({0.0f, 1.0f, 0.1f, 3.7f, -2.5f}), Pick({0.0f, 4.0f, 1000.0f, 3.0f}),
                              Pick({0.0f, -40.0f, 0.5f}), unit, Pick<const char*>({"UNM", "SNM"}));
        source.AddLink(id, converterId, mask, shift);
        return converter;
    }

    // A row of one bit: a truth value, or a text when the converter or the row names one.
    CPidConverter& AddTruthRow(FakeConverterSource& source, int32_t id, const std::string& description,
                               const std::string& rowDescription, const std::string& display, int32_t shift)
    {
        const int32_t converterId = NewConverterId();
        CPidConverter& converter = source.AddScaling(converterId, 0.0f, 0.0f, 0.0f, "", "BLN");
        converter.SetDescription(description);
        converter.SetDisplay(display, "");
        source.AddLink(id, converterId, 1, shift, rowDescription);
        return converter;
    }

    // Samples of random raw values of that size, often repeated, a share of them floats.
    void Fill(CParamDescriptor& channel, uint8_t size, double floatShare)
    {
        std::vector<uint64_t> pool(4);
        for (uint64_t& raw : pool)
            raw = RandomRaw(size);
        AddSamples(channel, [&](CParamValue& sample) {
            if (std::bernoulli_distribution(floatShare)(m_random)) {
                sample.SetRawFloat(RandomFloat());
                return;
            }
            const bool repeat = std::bernoulli_distribution(0.6)(m_random);
            sample.SetRawValue(repeat ? pool[m_random() % pool.size()] : RandomRaw(size), size);
        });
    }

    void FillFrom(CParamDescriptor& channel, uint8_t size, const std::vector<uint64_t>& raws)
    {
        AddSamples(channel, [&](CParamValue& sample) { sample.SetRawValue(raws[m_random() % raws.size()], size); });
    }

    // Times that mostly rise with gaps, sometimes repeat, and once in a while go back.
    void AddSamples(CParamDescriptor& channel, const std::function<void(CParamValue&)>& setRaw)
    {
        uint32_t time = std::uniform_int_distribution<uint32_t>(0, 2000)(m_random);
        const int count = std::uniform_int_distribution<int>(1, 120)(m_random);
        for (int i = 0; i < count; ++i) {
            CParamValue sample;
            setRaw(sample);
            sample.SetTime(time);
            channel.AppendSample(sample);
            const int step = Pick({0, 10, 25, 50, 50, 100, 1000, 7});
            time = std::bernoulli_distribution(0.02)(m_random) && time > 300 ? time - 300 : time + step;
        }
    }

    uint64_t RandomRaw(uint8_t size)
    {
        const uint64_t raw = std::uniform_int_distribution<uint64_t>()(m_random);
        return size >= 8 ? raw : raw & ((uint64_t(1) << (8 * size)) - 1);
    }

    // Ordinary values and the edges of the float: zeros, tiny, huge, infinite and NaN.
    float RandomFloat()
    {
        if (std::bernoulli_distribution(0.5)(m_random))
            return std::uniform_real_distribution<float>(-20000.0f, 20000.0f)(m_random);
        return Pick({0.0f, -0.0f, 1.5f, -3.25f, 1e-30f, -1e30f, 3.4e38f, 1e-45f, 9999.95f, 0.00005f, 12345.678f,
                     std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()});
    }

    std::mt19937 m_random;
    int m_channels = 0;
    // Converter ids of their own, clear of those the other tests use.
    int32_t m_converters = 1000;
};

// The records of a CSV text as a reader of RFC 4180 takes them: cells split at commas, records
// at line breaks (LF or CR LF), and a cell in double quotes holds commas, line breaks and
// doubled quotes. False for a text that no such reader takes (a quote in an unquoted cell,
// text after a closing quote, a quote never closed).
bool ReadCsv(const std::string& text, std::vector<std::vector<std::string>>& records)
{
    records.clear();
    std::vector<std::string> record;
    std::string cell;
    size_t i = 0;
    for (;;) {
        if (i < text.size() && text[i] == '"') {
            for (++i;; ++i) {
                if (i >= text.size())
                    return false;
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"')
                        ++i;
                    else
                        break;
                }
                cell += text[i];
            }
            ++i;
        } else {
            for (; i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r'; ++i) {
                if (text[i] == '"')
                    return false;
                cell += text[i];
            }
        }
        record.push_back(cell);
        cell.clear();
        if (i >= text.size())
            break;
        if (text[i] == ',') {
            ++i;
            continue;
        }
        if (text.compare(i, 2, "\r\n") == 0)
            ++i;
        else if (text[i] != '\n')
            return false;
        ++i;
        records.push_back(record);
        record.clear();
        if (i >= text.size())
            return true;
    }
    records.push_back(record);
    return true;
}

// Asks to stop at the report numbered stopAt (from 1; 0: never) and keeps every report.
class ExportProgress : public IProgress
{
public:
    explicit ExportProgress(size_t stopAt = 0) : m_stopAt(stopAt) {}

    void Advance(int64_t done, int64_t total) override { reports.emplace_back(done, total); }
    bool IsCancelled() const override { return m_stopAt != 0 && reports.size() >= m_stopAt; }

    std::vector<std::pair<int64_t, int64_t>> reports;

private:
    size_t m_stopAt;
};

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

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

// Nothing converts the samples of a channel without a definition (a legacy log's): its cells
// show the raw numbers in decimal, as a log document holds them, and its name is its address.
TEST(LogDataCsv, ChannelsWithoutADefinitionShowTheirRecordedNumbers)
{
    CsvLog csv;
    CParamDescriptor& pid = csv.ChannelWithoutRecord();
    std::unique_ptr<CParamAddressBase> memory = GetParamAddressFactory().Create(kDmrAddressType);
    memory->SetAddress32(0x00FF1234);
    CParamDescriptor& dmr = csv.ChannelWithoutRecord(*memory);
    pid.AppendSample(RawSample(0, 0x0C, 1));
    pid.AppendSample(RawSample(10, 0x0BB8, 2));
    pid.AppendSample(RawSample(20, 0xFFFFFFFFFFu, 5));
    pid.AppendSample(FloatSample(30, 1.5f));
    pid.AppendSample(RawSample(40, 0, 0));
    dmr.AppendSample(RawSample(10, 0x80000000u, 4));

    EXPECT_EQ(csv.Exported(), "Time,PID 1,DMR 2164199988,\n"
                              "Units,,,\n"
                              "0:00:00:000,12,,\n"
                              "0:00:00:010,3000,2147483648,\n"
                              "0:00:00:020,1099511627775,,\n"
                              "0:00:00:030,1.5,,\n"
                              "0:00:00:040,,,\n"
                              "\n");
}

// A name, a unit or a value with a quote or a line break is one cell to a CSV reader; every
// other cell is written as before.
TEST(LogDataCsv, QuotesAndLineBreaksStayInTheirCells)
{
    CsvLog csv;
    const std::vector<std::string> names = {"Boost \"A\"\ntwo", "\"Quoted\" first", "CR\r\nLF", "Plain, comma"};
    const std::vector<std::string> units = {"k\"Pa", "", "\r", "km,h"};
    const std::vector<std::string> texts = {"5\" open", "a\nb", "\"", "x|y"};
    for (size_t i = 0; i < names.size(); ++i)
        csv.StateChannel(names[i], units[i], {texts[i]}).AppendSample(RawSample(static_cast<uint32_t>(i), 0, 1));

    const std::string exported = csv.Exported();
    std::vector<std::vector<std::string>> records;
    ASSERT_TRUE(ReadCsv(exported, records)) << exported;
    ASSERT_EQ(records.size(), 7u) << exported;
    EXPECT_EQ(records[0], (std::vector<std::string>{"Time", names[0], names[1], names[2], "Plain  comma", ""}));
    EXPECT_EQ(records[1], (std::vector<std::string>{"Units", units[0], "", units[2], "km h", ""}));
    EXPECT_EQ(records[2], (std::vector<std::string>{"0:00:00:000", texts[0], "", "", "", ""}));
    EXPECT_EQ(records[5], (std::vector<std::string>{"0:00:00:003", "", "", "", "x; y", ""}));
    EXPECT_EQ(records[6], (std::vector<std::string>{""})) << "the empty line at the end";
    EXPECT_NE(exported.find(",\"Boost \"\"A\"\"\ntwo\","), std::string::npos) << "quotes doubled within quotes";
    EXPECT_NE(exported.find("\n0:00:00:003,,,,x; y,\n"), std::string::npos) << "a cell without either as before";
}

// The export tells how many samples it has passed at each buffer it writes, up to all of them.
// Cancelled, it stops at its next buffer: the file that was there stays, nothing of the new one
// is left, and the user is not told of a failure.
TEST(LogDataCsv, TheExportTellsItsProgressAndStopsWhenCancelled)
{
    CsvLog csv;
    CParamDescriptor& first = csv.StateChannel("First", "", {"Closed", "Open"});
    CParamDescriptor& second = csv.HalfChannel("Second");
    const uint32_t kRows = 100000; // about 3 MB, three buffers and more
    for (uint32_t time = 0; time < kRows; ++time) {
        first.AppendSample(RawSample(time, time % 2, 1));
        if (time % 2 == 0)
            second.AppendSample(RawSample(time, time % 200, 1));
    }
    const int64_t samples = first.GetCount() + second.GetCount();
    ScopedTempDir folder;
    const std::string path = folder.Path() + "/export.csv";

    ExportProgress whole;
    ASSERT_TRUE(csv.log.ExportToCSV(path, &whole));
    ASSERT_GE(whole.reports.size(), 3u);
    for (size_t i = 0; i < whole.reports.size(); ++i) {
        EXPECT_EQ(whole.reports[i].second, samples);
        if (i > 0) {
            EXPECT_GT(whole.reports[i].first, whole.reports[i - 1].first);
        }
    }
    EXPECT_EQ(whole.reports.back().first, samples);
    const std::string complete = ReadFileBytes(path);
    EXPECT_EQ(complete, csv.Exported()) << "the progress changes nothing of the file";

    std::ofstream(path, std::ios::trunc) << "old content";
    FakeFilePrompter prompter;
    CapturedLog events;
    ExportProgress stopped(2);
    EXPECT_FALSE(csv.log.ExportToCSV(path, &stopped));
    EXPECT_EQ(stopped.reports.size(), 2u) << "nothing more is written after the cancel";
    EXPECT_EQ(ReadFileBytes(path), "old content");
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"export.csv"}) << "no temporary file stays behind";
    EXPECT_TRUE(prompter.messages.empty());
    ASSERT_FALSE(events.Lines().empty());
    EXPECT_NE(events.Lines().back().find("cancelled"), std::string::npos);

    std::filesystem::remove(path);
    ExportProgress atOnce(1);
    EXPECT_FALSE(csv.log.ExportToCSV(path, &atOnce));
    EXPECT_TRUE(FilesIn(folder.Path()).empty()) << "a cancelled export makes no file";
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
            EXPECT_TRUE(limit.IsSet()) << c.what;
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

// The export works out each channel's conversion once and formats numbers into its cells; the
// file is the one that converting every sample for itself gives, under every choice of units.
TEST(LogDataCsv, ExportMatchesTheSampleBySampleConversion)
{
    struct Case
    {
        const char* what;
        uint32_t seed;
        int channels;
    };
    const Case cases[] = {
        {"each kind once", 1, MixedLog::kKinds},
        {"many channels", 2, 60},
        {"many channels, other values", 3, 45},
    };
    for (const Case& c : cases) {
        MixedLog mixed(c.seed);
        mixed.AddChannels(c.channels);
        for (int units : {kManufacturerUnits, kEnglishUnits, kMetricUnits}) {
            for (int valueMode : {kNoTimeConversion, kPeriodAsFrequency, kFrequencyAsPeriod}) {
                ScopedDisplayUnits display(units, valueMode);
                EXPECT_EQ(mixed.Exported(), SampleBySampleCsv(mixed.log))
                    << c.what << ", units " << units << ", value display " << valueMode;
            }
        }
    }
}

// Nothing of one export's conversion outlives it: another choice of units shows in the next.
TEST(LogDataCsv, TheNextExportFollowsTheDisplayUnits)
{
    CsvLog csv;
    CParamDescriptor& temperature =
        csv.RecordChannel("Coolant", "UNM", 1, 0, [](FakeConverterSource& source, int32_t id) {
            source.AddScaling(7, 1.0f, 0.0f, -40.0f, "C");
            source.AddLink(id, 7);
        });
    temperature.AppendSample(RawSample(0, 140, 1));
    std::vector<std::string> exports;
    for (int units : {kEnglishUnits, kMetricUnits, kEnglishUnits}) {
        ScopedDisplayUnits display(units, kPeriodAsFrequency);
        exports.push_back(csv.Exported());
    }
    EXPECT_EQ(exports, (std::vector<std::string>{"Time,Coolant,\nUnits,F,\n0:00:00:000,212.0,\n\n",
                                                 "Time,Coolant,\nUnits,C,\n0:00:00:000,100.0,\n\n",
                                                 "Time,Coolant,\nUnits,F,\n0:00:00:000,212.0,\n\n"}));
}

namespace {

class LogDataCsvDatabase : public LogDatabaseTest
{
protected:
    ~LogDataCsvDatabase() override { CDiagDB::SetE40EquivalenceRatio(false); }
};

} // namespace

// The equivalence-ratio option loads the converters again; the next export converts with the
// new ones, and the old ones are gone.
TEST_F(LogDataCsvDatabase, TheNextExportFollowsReloadedConverters)
{
    ScopedDisplayUnits display(kEnglishUnits, kPeriodAsFrequency);
    CLogData log;
    CPidAddress address;
    address.SetAddress64(536871169u);
    address.SetModule("WIDEBAND");
    address.SetPidRecord(Record(536871169u, "WIDEBAND"));
    ASSERT_NE(address.GetPidRecord(), nullptr);
    CParamDescriptor* wideband = log.FindOrAddParam(address);
    wideband->AppendSample(RawSample(0, 500, 2));
    wideband->AppendSample(RawSample(50, 2000, 2));
    ScopedTempDir folder;
    const std::string path = folder.Path() + "/export.csv";
    std::vector<std::string> exports;
    for (bool equivalenceRatio : {false, true}) {
        CDiagDB::SetE40EquivalenceRatio(equivalenceRatio);
        g_PidRecordMgr.ReloadConverters(log.GetAnalogInputs());
        ASSERT_TRUE(log.ExportToCSV(path));
        exports.push_back(ReadFileBytes(path));
        EXPECT_EQ(exports.back(), SampleBySampleCsv(log));
    }
    EXPECT_EQ(exports,
              (std::vector<std::string>{"Time,Wideband,\nUnits,AFR,\n0:00:00:000,7.373,\n0:00:00:050,29.49,\n\n",
                                        "Time,Wideband,\nUnits,AFR,\n0:00:00:000,29.49,\n0:00:00:050,7.373,\n\n"}));
}

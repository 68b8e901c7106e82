/*
 * Tests the reader of legacy binary logs. Each case builds a file's bytes with LegacyHeader and
 * AddPidRecord or AddMemoryRecord, writes them to a fresh file in a temporary folder, and calls
 * ReadHeader before ReadBody on a CBinaryLogFile. It then checks the channels, samples and bus
 * membership the CLogData gains. The "SIMPLEPACBEGI2" form keys channels by PID, and the
 * "SIMPLEPACBEGI3" form keys them by memory address. Damaged, cut-off and unrecognized files are
 * checked through GetErrorText, IsOK and GetReadInPart, and the last two tests save a read log as
 * a log document and read it back.
 */
#include "data/BinaryLogFile.h"
#include "LegacyLogBytes.h"
#include "LogTestSupport.h"
#include "data/LogDataObserver.h"
#include "data/LogDocumentReader.h"
#include "data/LogDocumentWriter.h"
#include "xml/XmlDom.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

using Bytes = LegacyLogBytes;

// Takes the bytes by value, so the caller's header is untouched; resize cuts it to count, making
// headers of 14 or 20 bytes that are too short to read.
Bytes Prefix(Bytes bytes, size_t count)
{
    bytes.resize(count);
    return bytes;
}

class BinaryLogFileTest : public LogDatabaseTest
{
protected:
    std::string WriteFile(const Bytes& bytes)
    {
        // Incrementing m_files gives each file of a test its own name (log1.log, log2.log, …), so
        // no case reads bytes another case wrote.
        const std::string path = m_folder.Path() + "/log" + std::to_string(++m_files) + ".log";
        // The temporary ofstream is destroyed at the end of this statement, which flushes and
        // closes the file before its path is handed to ReadHeader.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // The channels of the log by PID or memory address.
    static std::map<uint64_t, const CParamDescriptor*> ChannelsOf(const CLogData& log)
    {
        // A map sorts by address, so this loses the file's order; tests that check order walk
        // GetChannel(i) instead.
        std::map<uint64_t, const CParamDescriptor*> channels;
        for (int32_t i = 0; i < log.GetChannelCount(); ++i)
            channels[log.GetChannel(i)->GetAddress()->GetAddress64()] = log.GetChannel(i);
        return channels;
    }

    // The legacy log of the bytes, read whole into a log of the test vehicle.
    void ReadSoundLog(const Bytes& bytes, CLogData& log)
    {
        // Set before reading: PidRecordsLoadUntilTheEndMarker expects the vehicle identifier to
        // survive ReadBody.
        log.GetVehicleIdentifier() = TestVehicle();
        CBinaryLogFile file;
        // An ASSERT in a void helper returns only from the helper, so callers must test
        // HasFatalFailure afterwards.
        ASSERT_TRUE(file.ReadHeader(WriteFile(bytes)));
        ASSERT_TRUE(file.ReadBody(&log));
        file.Close();
    }

    ScopedTempDir m_folder;
    int m_files = 0;
};

// The channels the log made, in the order it told of them.
class AddedChannels : public CLogDataObserver
{
public:
    ~AddedChannels() override = default;
    // A reset empties the list, so it holds only the channels added since the last reset.
    void OnChannelsReset() override { channels.clear(); }
    void OnChannelAdded(CParamDescriptor& channel) override { channels.push_back(&channel); }

    std::vector<CParamDescriptor*> channels;
};

// Each sample becomes "time:count:raw in hex " with a trailing space; time 0, count 2, raw 0x1f40
// gives "0:2:1f40 ".
std::string Samples(const CParamDescriptor& channel)
{
    std::string text;
    for (int32_t i = 0; i < channel.GetCount(); ++i) {
        const CParamValue sample = channel.GetSample(i);
        text += FormatC("%u:%d:%llx ", sample.GetTime(), sample.GetRawCount(),
                        static_cast<unsigned long long>(sample.GetRawValue()));
    }
    return text;
}

} // namespace

TEST_F(BinaryLogFileTest, PidRecordsLoadUntilTheEndMarker)
{
    Bytes bytes = LegacyHeader("SIMPLEPACBEGI2xy");
    AddPidRecord(bytes, 0, 12, 2, 0x1F40000000);
    // Same time and PID as the record before it; the reader keeps the first, so 0x2000 never
    // appears.
    AddPidRecord(bytes, 0, 12, 2, 0x2000000000);
    AddPidRecord(bytes, 50, 12, 2, 0x2100000000);
    // Only the first three of the five value bytes are data, so 0x5A5B5CFFFF with count 3 reads as
    // 5a5b5c.
    AddPidRecord(bytes, 10, 5, 3, 0x5A5B5CFFFF);
    // PID 0xFFFF with count 0 ends the read; the PID 5 record at time 30 after it is never loaded,
    // leaving channel 5 one sample.
    AddPidRecord(bytes, 20, 0xFFFF, 0, 0);
    AddPidRecord(bytes, 30, 5, 1, 0x0100000000);

    CLogData log;
    // This state is set before the read so the test can see what ReadBody clears (notes, analog
    // inputs) and what it keeps (vehicle identifier).
    log.SetNotes("notes of the log before");
    log.GetAnalogInputs().resize(1);
    log.GetVehicleIdentifier() = TestVehicle();
    log.GetPauses().NoteLiveTime(5);
    CBinaryLogFile file;
    ASSERT_TRUE(file.ReadHeader(WriteFile(bytes))) << file.GetErrorText();
    EXPECT_TRUE(file.IsOldFormat());
    ASSERT_TRUE(file.ReadBody(&log)) << file.GetErrorText();
    EXPECT_TRUE(file.IsOK());

    const auto channels = ChannelsOf(log);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(Samples(*channels.at(12)), "0:2:1f40 50:2:2100 ") << "a repeated time keeps the first sample";
    EXPECT_EQ(Samples(*channels.at(5)), "10:3:5a5b5c ") << "bytes beyond the count are not data";
    EXPECT_EQ(channels.at(12)->GetAddress()->GetType(), uint32_t(kPidAddressType));
    EXPECT_EQ(channels.at(12)->GetAddress()->GetModule(), "PCM");
    EXPECT_EQ(channels.at(12)->GetPidRecord(), nullptr) << "the reader binds no record";
    ASSERT_EQ(log.GetBusChannels().count("LEGACY"), 1u);
    EXPECT_EQ(log.GetBusChannels().at("LEGACY").size(), 2u) << "every channel belongs to the legacy bus";
    EXPECT_EQ(log.GetNotes(), "");
    EXPECT_TRUE(log.GetAnalogInputs().empty());
    EXPECT_EQ(log.GetVehicleIdentifier().GetPartNumber(), kTestPartNumber) << "the opener names the vehicle";
}

// Channels come in the order the file first names their parameters, in the log, in the legacy
// bus and to the log's observers, however many parameters the file names.
TEST_F(BinaryLogFileTest, ChannelsKeepTheOrderOfTheFile)
{
    struct Case
    {
        const char* signature;
        std::vector<uint32_t> addresses;
        std::vector<uint64_t> channels;
    };
    // Thousands of PIDs in no order, each named twice.
    std::vector<uint32_t> many;
    std::vector<uint64_t> manyChannels;
    // For i below 3000, i*7919 mod 3001 takes 3000 distinct values, since 3001 is prime. Odd i
    // gain 40000 (i=1 gives 1917+40000=41917), and every value fits a uint16. Indices 3000 to 5999
    // repeat the same values because 3000 is even, so only the first 3000 are expected as
    // channels.
    for (uint32_t i = 0; i < 6000; ++i) {
        many.push_back((i % 3000u) * 7919u % 3001u + (i % 2 ? 40000u : 0u));
        if (i < 3000)
            manyChannels.push_back(many.back());
    }
    const Case cases[] = {
        {"SIMPLEPACBEGI2", {30, 7, 30, 500, 7, 1, 500, 2}, {30, 7, 500, 1, 2}},
        // A memory address with and without its top bit is one parameter.
        {"SIMPLEPACBEGI3",
         {0x80001234, 0x10, 0x1234, 0xFFFFFFFE, 0x80000010, 0},
         {0x80001234, 0x80000010, 0xFFFFFFFE, 0x80000000}},
        {"SIMPLEPACBEGI2", many, manyChannels},
    };
    for (const Case& c : cases) {
        // The signature alone decides whether records are written as PIDs or as memory addresses.
        const bool pids = std::string(c.signature) == "SIMPLEPACBEGI2";
        Bytes bytes = LegacyHeader(c.signature);
        // The record time is its index, so repeated addresses never share a time and each record
        // adds a sample.
        for (size_t i = 0; i < c.addresses.size(); ++i) {
            if (pids)
                AddPidRecord(bytes, static_cast<uint32_t>(i), static_cast<uint16_t>(c.addresses[i]), 1, 0);
            else
                AddMemoryRecord(bytes, static_cast<uint32_t>(i), c.addresses[i], 0);
        }
        CLogData log;
        AddedChannels observer;
        // Attached before reading, so the observer hears each OnChannelAdded as the reader makes
        // it.
        observer.ObserveLog(&log);
        CBinaryLogFile file;
        ASSERT_TRUE(file.ReadHeader(WriteFile(bytes))) << file.GetErrorText();
        ASSERT_TRUE(file.ReadBody(&log)) << file.GetErrorText();

        std::vector<uint64_t> order;
        std::vector<CParamDescriptor*> channels;
        size_t samples = 0;
        for (int32_t i = 0; i < log.GetChannelCount(); ++i) {
            order.push_back(log.GetChannel(i)->GetAddress()->GetAddress64());
            channels.push_back(log.GetChannel(i));
            samples += static_cast<size_t>(log.GetChannel(i)->GetCount());
        }
        EXPECT_EQ(order, c.channels) << c.addresses.size() << " records";
        EXPECT_EQ(samples, c.addresses.size()) << "every record is a sample of its channel";
        EXPECT_EQ(log.GetBusChannels().at(CLogData::kLegacyBus), channels) << c.addresses.size() << " records";
        EXPECT_EQ(observer.channels, channels) << "observers hear of every channel as it is made";
    }
}

TEST_F(BinaryLogFileTest, MemoryRecordsLoadAsMemoryAddresses)
{
    Bytes bytes = LegacyHeader("SIMPLEPACBEGI3");
    // Memory records carry four data bytes and the address gains its top bit, so 0x12345 is read
    // as channel 0x80012345.
    AddMemoryRecord(bytes, 100, 0x12345, 0x01020304);
    AddMemoryRecord(bytes, 200, 0x12345, 0xA0B0C0D0);
    // Address 0xFFFFFFFF ends the read, so the record at time 400 is not a sample.
    AddMemoryRecord(bytes, 300, 0xFFFFFFFF, 0);
    AddMemoryRecord(bytes, 400, 0x12345, 0);

    CLogData log;
    CBinaryLogFile file;
    ASSERT_TRUE(file.ReadHeader(WriteFile(bytes))) << file.GetErrorText();
    EXPECT_FALSE(file.IsOldFormat());
    ASSERT_TRUE(file.ReadBody(&log)) << file.GetErrorText();
    const auto channels = ChannelsOf(log);
    ASSERT_EQ(channels.size(), 1u);
    const CParamDescriptor& memory = *channels.at(0x80012345);
    EXPECT_EQ(memory.GetAddress()->GetType(), uint32_t(kDmrAddressType));
    EXPECT_EQ(Samples(memory), "100:4:1020304 200:4:a0b0c0d0 ");
}

TEST_F(BinaryLogFileTest, DamagedFilesEndWithTheirReason)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool header;
        bool body;
        const char* error;
        const char* samples;
        // What the user is told of a read that stopped before the end.
        const char* readInPart;
    };
    // Dropping 5 bytes cuts the second record short; that is read as a clean end, with no error
    // and only the first sample.
    Bytes cutOff = LegacyHeader("SIMPLEPACBEGI2");
    AddPidRecord(cutOff, 0, 12, 2, 0x0102000000);
    AddPidRecord(cutOff, 10, 12, 2, 0x0304000000);
    cutOff.resize(cutOff.size() - 5);
    // The expected texts imply a 32-byte header and 12-byte PID records: record 2 starts at
    // 32+12=44, and three records make 68 bytes.
    Bytes countSix = LegacyHeader("SIMPLEPACBEGI2");
    AddPidRecord(countSix, 0, 12, 2, 0x0102000000);
    AddPidRecord(countSix, 10, 12, 6, 0x0304000000);
    AddPidRecord(countSix, 20, 12, 2, 0x0506000000);
    // A bad count in the very first record leaves no channel at all, hence nullptr for samples.
    Bytes firstDamaged = LegacyHeader("SIMPLEPACBEGI2");
    AddPidRecord(firstDamaged, 0, 12, 255, 0);
    AddPidRecord(firstDamaged, 10, 12, 2, 0x0304000000);
    const Case cases[] = {
        {"cut-off record", cutOff, true, true, "", "0:2:102 ", ""},
        {"count 6", countSix, true, false,
         "Legacy log file read and parse\nThe file is damaged: its record 2, at byte 44, claims 6 data bytes, where a "
         "record holds at most 5.\n   CBinaryLogFile::ReadBody, line ",
         "0:2:102 ",
         "The file is damaged: its record 2, at byte 44, claims 6 data bytes, where a record holds at most 5. Only "
         "the 1 record before it is read, 44 of the file's 68 bytes."},
        {"first record damaged", firstDamaged, true, false, "The file is damaged: its record 1, at byte 32, claims 255",
         nullptr,
         "The file is damaged: its record 1, at byte 32, claims 255 data bytes, where a record holds at most 5. Only "
         "the 0 records before it are read, 32 of the file's 56 bytes."},
        {"20 bytes", Prefix(LegacyHeader("SIMPLEPACBEGI2"), 20), false, false,
         "Legacy log file read and parse\nAssertion failed\n   CBinaryLogFile::ReadHeader, line ", "", ""},
        {"14 bytes", Prefix(LegacyHeader("SIMPLEPACBEGI2"), 14), false, false,
         "Legacy log file read and parse\nAssertion failed\n   CBinaryLogFile::ReadHeader, line ", "", ""},
        {"other signature", LegacyHeader("SIMPLEPACBEGI4"), false, false,
         "Legacy log file read and parse\nLog header not recognized.\n   CBinaryLogFile::ReadHeader, line ", "", ""},
        {"lower case", LegacyHeader("simplepacbegi2"), false, false, "Log header not recognized.", "", ""},
        {"header only", LegacyHeader("SIMPLEPACBEGI3"), true, true, "", nullptr, ""},
    };
    for (const Case& c : cases) {
        CLogData log;
        CBinaryLogFile file;
        EXPECT_EQ(file.ReadHeader(WriteFile(c.bytes)), c.header) << c.what;
        // Captured before ReadBody, which may replace the error text.
        const std::string headerError = file.GetErrorText();
        // ReadBody runs even after a failed header and must then fail too.
        EXPECT_EQ(file.ReadBody(&log), c.body) << c.what << ": no body without a proper header";
        if (!c.header)
            EXPECT_NE(headerError.find(c.error), std::string::npos) << c.what << "\n" << headerError;
        else if (*c.error)
            EXPECT_NE(file.GetErrorText().find(c.error), std::string::npos) << c.what << "\n" << file.GetErrorText();
        else
            EXPECT_EQ(file.GetErrorText(), "") << c.what;
        EXPECT_EQ(file.IsOK(), c.body) << c.what;
        // A null samples value demands no channel; "" also passes when the log has none.
        if (c.samples)
            EXPECT_EQ(log.GetChannelCount() ? Samples(*log.GetChannel(0)) : "", c.samples) << c.what;
        else
            EXPECT_EQ(log.GetChannelCount(), 0) << c.what;
        EXPECT_EQ(file.GetReadInPart(), c.readInPart) << c.what;
    }
}

// A log of memory addresses holds as many channels as a log document may: the records of the
// addresses beyond them are left out, and counted by address. The PID form keeps every PID (there
// are at most 65,535), also when a damaged record ends the read. The channels kept get all their
// records, those after the first left out too.
TEST_F(BinaryLogFileTest, ChannelsBeyondTheMostALogHoldsAreLeftOutAndCounted)
{
    // Every case goes beyond kMaxChannels so the bound is actually reached.
    const uint32_t most = static_cast<uint32_t>(CLogPartBounds::kMaxChannels);
    struct Case
    {
        const char* what;
        bool pids;
        uint32_t beyond;
        bool damaged;
    };
    const Case cases[] = {
        {"memory form", false, 1000, false},
        {"PID form", true, 3, false},
        {"PID form damaged after", true, 2, true},
        {"none beyond", false, 0, false},
    };
    for (const Case& c : cases) {
        // Each address once, the first again, then those beyond twice each, then the first.
        std::vector<uint32_t> addresses;
        // Address 1 gets three records (first, after the full run, and last), which
        // GetChannel(0)->GetCount() checks.
        for (uint32_t a = 0; a < most + c.beyond; ++a)
            addresses.push_back(a + 1);
        addresses.push_back(1);
        for (uint32_t a = most; a < most + c.beyond; ++a)
            addresses.push_back(a + 1);
        addresses.push_back(1);
        Bytes bytes = LegacyHeader(c.pids ? "SIMPLEPACBEGI2" : "SIMPLEPACBEGI3");
        for (size_t i = 0; i < addresses.size(); ++i) {
            if (c.pids)
                AddPidRecord(bytes, static_cast<uint32_t>(i), static_cast<uint16_t>(addresses[i]), 1, 0);
            else
                AddMemoryRecord(bytes, static_cast<uint32_t>(i), addresses[i], 0);
        }
        // A count of 6 after every good record makes ReadBody fail while keeping the channels
        // already read.
        if (c.damaged)
            AddPidRecord(bytes, 0, 1, 6, 0);

        CLogData log;
        CapturedLog events;
        CBinaryLogFile file;
        ASSERT_TRUE(file.ReadHeader(WriteFile(bytes))) << c.what;
        EXPECT_EQ(file.ReadBody(&log), !c.damaged) << c.what;
        // Only the memory form leaves channels out; with 1000 beyond, 1000 are left out and
        // kMaxChannels are kept.
        const uint32_t leftOut = c.pids ? 0 : c.beyond;
        const uint32_t kept = most + c.beyond - leftOut;
        ASSERT_EQ(log.GetChannelCount(), int32_t(kept)) << c.what;
        EXPECT_EQ(log.GetBusChannels().at(CLogData::kLegacyBus).size(), size_t(kept)) << c.what;
        EXPECT_EQ(log.GetChannel(0)->GetCount(), 3) << c.what << ": the records after the bound are read";
        const CLogPartBounds& bounds = file.GetPartBounds();
        EXPECT_EQ(bounds.GetChannelsLeftOut(), size_t(leftOut)) << c.what;
        EXPECT_EQ(file.GetReadInPart().empty(), !c.damaged) << c.what;
        if (leftOut == 0) {
            EXPECT_FALSE(bounds.LeftOutAny()) << c.what;
            continue;
        }
        ASSERT_EQ(bounds.GetTold().size(), 1u) << c.what;
        // The first left-out address sits at 0-based record index most, so the message names
        // record most+1.
        const std::string told =
            FormatLogText("channels from record %u on (%u beyond the %u a log may hold)", most + 1, c.beyond, most);
        EXPECT_EQ(bounds.Describe(bounds.GetTold()[0]), told) << c.what;
        // Exactly one line, however many records of left-out addresses follow.
        EXPECT_EQ(events.CountContaining("CBinaryLogFile::ReadBody, The log's " + told + " are left out."), 1u)
            << c.what;
    }
}

TEST_F(BinaryLogFileTest, OperationsOutOfOrderFail)
{
    CBinaryLogFile file;
    CLogData log;
    // ReadBody before any ReadHeader fails with an assertion text.
    EXPECT_FALSE(file.ReadBody(&log));
    EXPECT_EQ(file.GetErrorText().rfind("Legacy log file read and parse\nAssertion failed\n", 0), 0u);

    const std::string missing = m_folder.Path() + "/missing.log";
    EXPECT_FALSE(file.ReadHeader(missing));
    EXPECT_EQ(file.GetErrorText().rfind("Legacy log file read and parse\nCould not open file " + missing +
                                            "\n   "
                                            "CBinaryLogFile::ReadHeader, line ",
                                        0),
              0u)
        << file.GetErrorText();
    // The error text names the source file as well as the method.
    EXPECT_NE(file.GetErrorText().find("BinaryLogFile.cpp"), std::string::npos);

    ASSERT_TRUE(file.ReadHeader(WriteFile(LegacyHeader("SIMPLEPACBEGI3"))));
    // A null log is refused even after a good header.
    EXPECT_FALSE(file.ReadBody(nullptr));
    file.Close();
    EXPECT_FALSE(file.ReadBody(&log)) << "a closed file has no body";
    EXPECT_EQ(std::string(CBinaryLogFile::GetDefaultVehicleInfoXml()),
              "<get_vehicle_id key_on='0' engine_control_unit='Ford Legacy' transport_bus='Binary'/>");
    EXPECT_TRUE(CXmlDom(CBinaryLogFile::GetDefaultToolInfoXml()).XPathBool("//ravl_version[@part='u0000']"));
}

// A legacy log saved as a log document and opened again keeps every channel the parameter
// database knows, with every sample, and gains the values packed into PID 1.
TEST_F(BinaryLogFileTest, ALegacyLogSurvivesSavingAsLogData)
{
    Bytes bytes = LegacyHeader("SIMPLEPACBEGI2");
    for (uint32_t time = 0; time < 500; time += 100) {
        // For each time, the batch carries PIDs 12, 5 and 1 and the unknown PID 99; PID 1 comes at
        // time+7 with four data bytes.
        AddPidRecord(bytes, time, 12, 2, uint64_t(0x1000 + time) << 24);
        AddPidRecord(bytes, time + 5, 5, 1, uint64_t(time / 10) << 32);
        AddPidRecord(bytes, time + 7, 1, 4, uint64_t(0x83000000) << 8);
        AddPidRecord(bytes, time + 9, 99, 1, 0);
    }
    CLogData log;
    ReadSoundLog(bytes, log);
    // ReadSoundLog's ASSERTs only leave the helper, so stop here if one failed.
    if (HasFatalFailure())
        return;
    const auto before = ChannelsOf(log);
    ASSERT_EQ(before.size(), 4u);
    std::map<uint64_t, std::string> expected;
    for (uint64_t pid : {12u, 5u, 1u})
        expected[pid] = Samples(*before.at(pid));

    const std::unique_ptr<TiXmlElement> element = log.WriteAsXml();
    const CXmlDom dom(NodeToString(element.get()));
    CLogData reread;
    ASSERT_TRUE(reread.ReadFromXml(dom.RootElement(), nullptr));
    const auto after = ChannelsOf(reread);
    for (const auto& [pid, samples] : expected) {
        ASSERT_EQ(after.count(pid), 1u) << pid;
        EXPECT_EQ(Samples(*after.at(pid)), samples) << pid;
        // After the round trip each channel is bound to its database record, unlike straight from
        // the reader.
        EXPECT_EQ(after.at(pid)->GetPidRecord(), Record(static_cast<uint32_t>(pid)));
        EXPECT_EQ(after.at(pid)->GetAddress()->GetModule(), "PCM");
    }
    EXPECT_EQ(after.count(99), 0u) << "the database does not know PID 99";
    // Derived from PID 1's packed value; its samples keep the PID 1 record times 7, 107, … 407.
    ASSERT_EQ(after.count(0x10005), 1u);
    EXPECT_EQ(Samples(*after.at(0x10005)), "7:4:1 107:4:1 207:4:1 307:4:1 407:4:1 ");
    EXPECT_EQ(after.at(0x10007)->GetValueText(0), "3.000");
}

// A legacy log of 30,000 PIDs the database does not know before those it knows, saved as a log
// document as the program saves one, opens again with the known ones and their samples: the
// others are passed over and count toward no bound.
TEST_F(BinaryLogFileTest, ALegacyLogOfManyUnknownPidsOpensAgainWithTheKnownOnes)
{
    const uint16_t kFirstUnknown = 20000;
    const int kUnknown = 30000;
    // The unknown PIDs 20000 to 49999 fit a uint16 and take times 0 to 29999, all before the known
    // ones.
    LegacyLogBytes bytes = LegacyHeader("SIMPLEPACBEGI2");
    for (int pid = 0; pid < kUnknown; ++pid)
        AddPidRecord(bytes, static_cast<uint32_t>(pid), static_cast<uint16_t>(kFirstUnknown + pid), 1, 0);
    for (uint32_t time = 30000; time < 30500; time += 100) {
        AddPidRecord(bytes, time, 12, 2, uint64_t(0x1000 + time) << 24);
        AddPidRecord(bytes, time + 5, 5, 1, uint64_t(time / 10) << 32);
    }
    CLogData log;
    ReadSoundLog(bytes, log);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(log.GetChannelCount(), kUnknown + 2) << "the legacy reader keeps every PID";
    const auto before = ChannelsOf(log);
    std::string saved;
    // Saved through CLogDocumentWriter, not WriteAsXml, to match how the program saves a document.
    CLogDocumentWriter::Write(saved, nullptr, nullptr, log, nullptr, nullptr);

    CapturedLog events;
    CLogDocumentReader reader;
    ASSERT_TRUE(reader.Parse(saved.data(), saved.size(), nullptr));
    CLogData reread;
    ASSERT_TRUE(reader.ReadLogData(reread, nullptr));
    EXPECT_FALSE(reader.GetPartBounds().LeftOutAny());
    const auto after = ChannelsOf(reread);
    for (const uint64_t pid : {12u, 5u}) {
        ASSERT_EQ(after.count(pid), 1u) << pid;
        EXPECT_EQ(Samples(*after.at(pid)), Samples(*before.at(pid))) << pid;
    }
    EXPECT_EQ(after.count(kFirstUnknown), 0u) << "the database does not know it";
}

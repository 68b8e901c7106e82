#pragma once
// What the log tests share: a parameter database with records of several modules, kinds and
// sets that g_DiagDB and g_PidRecordMgr serve while a test runs, a decimal-comma locale, a
// fake for the file-error message box, and a text that describes a log's channels.
#include "TestDatabase.h"
#include "data/DiagDB.h"
#include "data/LogData.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecordMgr.h"
#include "util/TextHelpers.h"
#include "util/UiInterfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <sstream>
#include <string>
#include <vector>

// PIDs of the PCM, one address in the PCM and the TCM, a memory address, a calculated float,
// two values packed into PID 1, and an accessory sensor of its own set.
const char* const kLogTestRows =
    "INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, Description, Size, QuantityType, ReadType, SetName,"
    " Packed, PackedSize)"
    " VALUES (1, 'PCM', 12, 'RPM', 'Engine speed', 2, 'UNM', 'PID', 'SAE', 0, 0),"
    "        (2, 'PCM', 5, 'ECT', 'Coolant temperature', 1, 'UNM', 'PID', 'SAE', 0, 0),"
    "        (3, 'PCM', 1, 'MONSTAT', 'Monitor status', 4, 'UNM', 'PID', 'SAE', 0, 0),"
    "        (4, 'PCM', 4660, 'OILP', 'Oil pressure', 2, 'UNM', 'PID', 'GM_GENERAL', 0, 0),"
    "        (5, 'TCM', 4660, 'TFT', 'Transmission fluid', 1, 'UNM', 'PID', 'GM_GENERAL', 0, 0),"
    "        (6, 'PCM', 2147558213, 'INJ', 'Injector pulse', 2, 'UNM', 'DMR', 'GM_GENERAL', 0, 0),"
    "        (7, 'PCM', 15728641, 'BOOST', 'Boost', 4, 'FLT', 'SYNTH', 'SAE', 0, 0),"
    "        (8, 'PCM', 65541, 'MIL_LAMP', 'Malfunction lamp', 4, 'UNM', 'SYNTH', 'SAE', 31, 1),"
    "        (9, 'PCM', 65543, 'DTC_CNT', 'Trouble codes', 4, 'UNM', 'SYNTH', 'SAE', 24, 7),"
    "        (10, 'WIDEBAND', 536871169, 'WB', 'Wideband', 2, 'UNM', 'SENSOR', 'ACCESSORY', 0, 0);"
    "INSERT INTO tblCalcPid VALUES (15728641, 'r/100'), (65541, 'builtin:PackedPid'), (65543, 'builtin:PackedPid');"
    "INSERT INTO tblCalcPidVar (PID, Variable, Source) VALUES (15728641, 'r', 'RPM'), (65541, 'p', 'MONSTAT'),"
    "  (65543, 'p', 'MONSTAT');"
    "INSERT INTO converters (id, Offset, Multiplier, Divisor, QuantityType, Unit)"
    " VALUES (100, 0, 0, 4, 'UNM', 'rpm'), (101, -40, 0, 0, 'UNM', 'C'), (102, 0, 0, 0, 'UNM', 'count'),"
    "  (103, 0, 0, 0, 'UNM', 'kPa'), (104, 0, 10, 0, 'UNM', 'uSec'), (105, 0, 0, 1000, 'UNM', 'lambda');"
    "INSERT INTO param_to_conv (id, ParameterID, ConverterID)"
    " VALUES (1, 1, 100), (2, 2, 101), (3, 3, 102), (4, 4, 103), (5, 5, 101), (6, 6, 104), (7, 7, 103),"
    "  (8, 8, 102), (9, 9, 102), (10, 10, 105);";

// Part number of a GM controller whose sets are SAE and GM_GENERAL.
const char* const kTestPartNumber = "4100";

// A sample by its time and raw bytes as a number.
inline CParamValue RawSample(uint32_t time, uint64_t raw, uint8_t count)
{
    CParamValue sample;
    sample.SetRawValue(raw, count);
    sample.SetTime(time);
    return sample;
}

// g_DiagDB opens the test database for the life of the fixture; g_PidRecordMgr holds the
// records of the test vehicle.
class LogDatabaseTest : public testing::Test
{
protected:
    LogDatabaseTest() : m_database(std::string(kTestSchema) + kLogTestRows)
    {
        EXPECT_TRUE(g_DiagDB.Open(m_database.Path(), kMaskVfsName));
        g_PidRecordMgr.Clear();
        g_PidRecordMgr.SetVehicle(TestVehicle());
        g_PidRecordMgr.Load(false);
    }
    ~LogDatabaseTest() override
    {
        g_PidRecordMgr.Clear();
        g_PidRecordMgr.SetVehicle(CVehicleIdentifier());
        g_DiagDB.Close();
    }

    static CVehicleIdentifier TestVehicle()
    {
        CVehicleIdentifier vehicle;
        vehicle.ParsePartNum(kTestPartNumber);
        return vehicle;
    }

    static CPidRecord* Record(uint32_t address, const char* module = "PCM")
    {
        return g_PidRecordMgr.FindRecord(CPidRecordKey(address, module));
    }

    // A second's drive of the test vehicle: engine speed (PID 12, from 1726 rpm up) and coolant
    // (PID 5), a sample every 100 ms on the legacy bus.
    static void AddDrive(CLogData& log)
    {
        log.GetVehicleIdentifier() = TestVehicle();
        for (uint32_t address : {12u, 5u}) {
            auto param = GetParamAddressFactory().Create(2);
            param->SetAddress64(address);
            param->SetModule("PCM");
            param->SetPidRecord(Record(address));
            CParamDescriptor* channel = log.FindOrAddParam(*param);
            log.AddToBus(CLogData::kLegacyBus, channel);
            for (uint32_t t = 0; t < 1000; t += 100)
                channel->AddSample(RawSample(t, address == 12 ? 0x1AF8 + t : 0x7B, address == 12 ? 2 : 1));
        }
    }

    MaskedTestDatabase m_database;
};

// The decimal-comma locale for the life of the guard.
class ScopedGermanLocale
{
public:
    ScopedGermanLocale() : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        EXPECT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the install script generates de_DE.UTF-8";
    }
    ~ScopedGermanLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

class FakeFilePrompter : public IFileErrorPrompter
{
public:
    FakeFilePrompter() { g_FileErrorPrompter = this; }
    ~FakeFilePrompter() { g_FileErrorPrompter = nullptr; }
    void ShowFileError(const std::string& message) override { messages.push_back(message); }

    std::vector<std::string> messages;
};

inline CParamValue FloatSample(uint32_t time, float value)
{
    CParamValue sample;
    sample.SetRawFloat(value);
    sample.SetTime(time);
    return sample;
}

// One line per channel with samples and bus, sorted: bus, kind, address, module, colours,
// thresholds, states and every sample (time, byte count, raw number, f for a float). Two logs
// with the same text hold the same channels and samples.
inline std::string DescribeLog(const CLogData& log)
{
    std::vector<std::string> lines;
    for (const auto& [busId, list] : log.GetBusChannels()) {
        for (const CParamDescriptor* channel : list) {
            if (channel->IsEmpty())
                continue;
            const CParamAddressBase* address = channel->GetAddress();
            std::ostringstream line;
            line << busId << " type " << address->GetType() << " address " << address->GetAddress64() << " module "
                 << address->GetModule() << " colours " << channel->GetColor() << "/" << channel->GetMinThresholdColor()
                 << "/" << channel->GetMaxThresholdColor() << "/" << channel->GetOffColor() << " thresholds "
                 << channel->IsMinThresholdValid() << ":" << FormatShortest(channel->GetMinThreshold()) << "/"
                 << channel->IsMaxThresholdValid() << ":" << FormatShortest(channel->GetMaxThreshold()) << " on "
                 << channel->GetOnOverride() << "'" << channel->GetOnText() << "' off " << channel->GetOffOverride()
                 << "'" << channel->GetOffText() << "' samples";
            for (int32_t i = 0; i < channel->GetCount(); ++i) {
                const CParamValue sample = channel->GetSample(i);
                line << " " << sample.GetTime() << ":" << int(sample.GetRawCount()) << ":" << std::hex
                     << sample.GetRawValue() << std::dec << (sample.IsRawFloat() ? "f" : "");
            }
            lines.push_back(line.str());
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

#include "data/BinaryLogFile.h"

#include "data/LogData.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamDescriptor.h"
#include "util/EventLog.h"
#include "util/FileException.h"
#include "util/FileStream.h"

#include <algorithm>
#include <cstring>

namespace {

const char* const kOperation = "Legacy log file read and parse";
const char* const kPidFormat = "SIMPLEPACBEGI2";
const char* const kMemoryFormat = "SIMPLEPACBEGI3";
const size_t kSignatureLength = 14;
const size_t kSignatureField = 16;
const size_t kReservedField = 12;
const size_t kReservedWord = 4;
const size_t kHeaderSize = kSignatureField + kReservedField + kReservedWord;
const size_t kRecordSize = 12;
const size_t kFileBufferSize = 64 * 1024;
const uint16_t kPidEndMarker = 0xFFFF;
const uint32_t kMemoryEndMarker = 0xFFFFFFFFu;
const char* const kModule = "PCM";

[[noreturn]] void Fail(const std::string& message, const char* method, int line)
{
    ThrowFormatted("%s\n   %s, line %d of %s", message.c_str(), method, line, __FILE__);
}

[[noreturn]] void FailAssertion(const char* method, int line)
{
    ThrowFormatted("Assertion failed\n   %s, line %d of %s", method, line, __FILE__);
}

uint16_t BigEndian16(const uint8_t* bytes)
{
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

uint32_t BigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

} // namespace

CBinaryLogFile::CBinaryLogFile() = default;

CBinaryLogFile::~CBinaryLogFile()
{
    Close();
}

const char* CBinaryLogFile::GetDefaultToolInfoXml()
{
    return "<ravl_dump><ravl_version version='unknown-0r00 ravlin' id='UNKNOWN' type='dmx_lly_lbz' part='u0000' "
           "name='v.0r00' protocol='2.0' rpc_xml_protocol='1.6' /></ravl_dump>";
}

const char* CBinaryLogFile::GetDefaultVehicleInfoXml()
{
    return "<get_vehicle_id key_on='0' engine_control_unit='Ford Legacy' transport_bus='Binary'/>";
}

void CBinaryLogFile::Close()
{
    m_file.reset();
    m_isOpen = false;
}

bool CBinaryLogFile::ReadHeader(const std::string& path)
{
    ClearError();
    try {
        OpenAndCheckHeader(path);
    } catch (const std::string& text) {
        SetError(std::string(kOperation) + "\n" + text);
    } catch (...) {
        SetError(std::string("Unknown exception during\n") + kOperation);
    }
    // A file without a proper header has no body to read.
    if (!IsOK())
        Close();
    return IsOK();
}

void CBinaryLogFile::OpenAndCheckHeader(const std::string& path)
{
    static const char* const kMethod = "CBinaryLogFile::ReadHeader";
    Close();
    m_isOldFormat = false;
    try {
        m_file = std::make_unique<CFileStream>(path, CFileStream::OpenRead, kFileBufferSize);
    } catch (const CFileException&) {
        Fail("Could not open file " + path, kMethod, __LINE__);
    }
    m_isOpen = true;
    uint8_t field[kSignatureField];
    if (m_file->Read(field, kSignatureField) != kSignatureField)
        FailAssertion(kMethod, __LINE__);
    if (std::memcmp(field, kPidFormat, kSignatureLength) == 0)
        m_isOldFormat = true;
    else if (std::memcmp(field, kMemoryFormat, kSignatureLength) != 0)
        Fail("Log header not recognized.", kMethod, __LINE__);
    if (m_file->Read(field, kReservedField) != kReservedField || m_file->Read(field, kReservedWord) != kReservedWord)
        FailAssertion(kMethod, __LINE__);
}

bool CBinaryLogFile::ReadBody(CLogData* log)
{
    static const char* const kMethod = "CBinaryLogFile::ReadBody";
    ClearError();
    m_channels.clear();
    m_records = 0;
    m_leftOutAddresses.clear();
    m_damage.clear();
    m_readInPart.clear();
    m_bounds.Reset();
    try {
        if (!log || !m_isOpen)
            FailAssertion(kMethod, __LINE__);
        ReadRecords(*log);
    } catch (const std::string& text) {
        SetError(std::string(kOperation) + "\n" + text);
    } catch (...) {
        SetError(std::string("Unknown exception during\n") + kOperation);
    }
    m_channels.clear();
    TellLeftOutChannels();
    if (!IsOK() && log && m_isOpen)
        TellReadInPart();
    return IsOK();
}

// Channels of a legacy log belong to its bus like those of a recording, so that a log document
// saved from it keeps them. The log starts empty, so every channel it gets comes through the
// index.
void CBinaryLogFile::ReadRecords(CLogData& log)
{
    log.Clear();
    uint8_t record[kRecordSize];
    while (m_file->Read(record, kRecordSize) == kRecordSize) {
        const std::unique_ptr<CParamAddressBase> address = ReadRecordAddress(record);
        if (!address)
            return;
        if (m_isOldFormat && record[6] > CParamValue::kMaxRawBytes)
            FailDamaged(FormatLogText("claims %u data bytes, where a record holds at most %d", record[6],
                                      CParamValue::kMaxRawBytes));
        ++m_records;
        CParamDescriptor* channel = ChannelFor(log, *address);
        if (!channel)
            continue;
        CParamValue sample;
        sample.SetTime(BigEndian32(record));
        if (m_isOldFormat)
            sample.SetRaw(record + 7, record[6]);
        else
            sample.SetRaw(record + 8, 4);
        channel->AddSample(sample);
    }
}

std::unique_ptr<CParamAddressBase> CBinaryLogFile::ReadRecordAddress(const uint8_t* record) const
{
    std::unique_ptr<CParamAddressBase> address;
    if (m_isOldFormat) {
        const uint16_t pid = BigEndian16(record + 4);
        if (pid == kPidEndMarker)
            return nullptr;
        address = GetParamAddressFactory().Create(kPidAddressType);
        address->SetAddress32(pid);
    } else {
        const uint32_t memoryAddress = BigEndian32(record + 4);
        if (memoryAddress == kMemoryEndMarker)
            return nullptr;
        address = GetParamAddressFactory().Create(kDmrAddressType);
        address->SetAddress32(memoryAddress);
    }
    address->SetModule(kModule);
    return address;
}

// The record after those read is damaged as the text says.
void CBinaryLogFile::FailDamaged(const std::string& what)
{
    m_damage = FormatLogText("its record %llu, at byte %llu, ", static_cast<unsigned long long>(m_records + 1),
                             static_cast<unsigned long long>(kHeaderSize + m_records * kRecordSize)) +
               what;
    Fail("The file is damaged: " + m_damage + ".", "CBinaryLogFile::ReadBody", __LINE__);
}

// All addresses of one file have one type and module, so the 64-bit address tells them apart as
// the log's own search would. The records of a memory address beyond the most channels are
// counted by their address, whose channels are told once the read ends. The PID form names at
// most 65,535 PIDs, which a log holds inside its budget, and keeps them all: a log document saved
// from it reopens with the PIDs the database knows wherever they stand, since the channels of no
// known parameter count toward no bound there.
CParamDescriptor* CBinaryLogFile::ChannelFor(CLogData& log, const CParamAddressBase& address)
{
    const uint64_t key = address.GetAddress64();
    const auto found = m_channels.find(key);
    if (found != m_channels.end())
        return found->second;
    if (!m_isOldFormat && !CLogPartBounds::TakesChannel(m_channels.size())) {
        if (m_leftOutAddresses.empty())
            StartLeftOutAddresses();
        m_leftOutAddresses.push_back(key);
        return nullptr;
    }
    CParamDescriptor* channel = log.AddParam(address);
    log.AddToBus(CLogData::kLegacyBus, channel);
    m_channels.emplace(key, channel);
    return channel;
}

// The room for an address of each record left in the file, taken at once: the list never moves
// to a larger copy while the one before is still held. The pages are resident only as the list
// fills them.
void CBinaryLogFile::StartLeftOutAddresses()
{
    m_firstLeftOutRecord = m_records;
    const int64_t left = m_file->GetLength() - m_file->GetPosition();
    m_leftOutAddresses.reserve(1 + static_cast<size_t>(std::max<int64_t>(left, 0)) / kRecordSize);
}

void CBinaryLogFile::TellLeftOutChannels()
{
    if (m_leftOutAddresses.empty())
        return;
    std::sort(m_leftOutAddresses.begin(), m_leftOutAddresses.end());
    const size_t distinct = static_cast<size_t>(std::unique(m_leftOutAddresses.begin(), m_leftOutAddresses.end()) -
                                                m_leftOutAddresses.begin());
    std::vector<uint64_t>().swap(m_leftOutAddresses);
    m_bounds.LeaveOutRecordChannels(static_cast<int64_t>(m_firstLeftOutRecord), distinct);
    m_bounds.Report("CBinaryLogFile::ReadBody");
}

// The records read are whole and come right after the header, so they tell how far the read
// came.
void CBinaryLogFile::TellReadInPart()
{
    const uint64_t bytesRead = kHeaderSize + m_records * kRecordSize;
    std::string fileSize;
    try {
        fileSize = FormatLogText(" of the file's %lld", static_cast<long long>(m_file->GetLength()));
    } catch (const CFileException&) {
        // How far the read came is told without the size.
    }
    m_readInPart = m_damage.empty() ? FormatLogText("The file could not be read beyond byte %llu.",
                                                    static_cast<unsigned long long>(bytesRead))
                                    : "The file is damaged: " + m_damage + ".";
    m_readInPart += FormatLogText(" Only the %llu %s before it %s read, %llu",
                                  static_cast<unsigned long long>(m_records), m_records == 1 ? "record" : "records",
                                  m_records == 1 ? "is" : "are", static_cast<unsigned long long>(bytesRead)) +
                    fileSize + " bytes.";
}

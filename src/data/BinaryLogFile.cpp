#include "data/BinaryLogFile.h"

#include "data/LogData.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamDescriptor.h"
#include "util/EventLog.h"
#include "util/FileException.h"
#include "util/FileStream.h"

#include <cstring>

namespace {

const char* const kOperation = "Legacy log file read and parse";
const char* const kPidFormat = "SIMPLEPACBEGI2";
const char* const kMemoryFormat = "SIMPLEPACBEGI3";
const size_t kSignatureLength = 14;
const size_t kSignatureField = 16;
const size_t kReservedField = 12;
const size_t kReservedWord = 4;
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
    try {
        if (!log || !m_isOpen)
            FailAssertion(kMethod, __LINE__);
        ReadRecords(*log);
    } catch (const std::string& text) {
        return SetError(std::string(kOperation) + "\n" + text);
    } catch (...) {
        return SetError(std::string("Unknown exception during\n") + kOperation);
    }
    return IsOK();
}

// A file may name tens of thousands of parameters; the index finds each record's channel
// without the log's walk through all of them. The log starts empty, so every channel it gets
// comes through the index.
void CBinaryLogFile::ReadRecords(CLogData& log)
{
    log.Clear();
    ChannelIndex channels;
    uint8_t record[kRecordSize];
    while (m_file->Read(record, kRecordSize) == kRecordSize) {
        const std::unique_ptr<CParamAddressBase> address = ReadRecordAddress(record);
        if (!address)
            return;
        CParamValue sample;
        sample.SetTime(BigEndian32(record));
        if (m_isOldFormat)
            sample.SetRaw(record + 7, record[6]);
        else
            sample.SetRaw(record + 8, 4);
        ChannelFor(log, channels, *address).AddSample(sample);
    }
}

std::unique_ptr<CParamAddressBase> CBinaryLogFile::ReadRecordAddress(const uint8_t* record) const
{
    std::unique_ptr<CParamAddressBase> address;
    if (m_isOldFormat) {
        const uint16_t pid = BigEndian16(record + 4);
        if (pid == kPidEndMarker)
            return nullptr;
        if (record[6] > CParamValue::kMaxRawBytes)
            FailAssertion("CBinaryLogFile::ReadBody", __LINE__);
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

// Channels of a legacy log belong to its bus like those of a recording, so that a log
// document saved from it keeps them. All addresses of one file have one type and module, so the
// 64-bit address tells them apart as the log's own search would.
CParamDescriptor& CBinaryLogFile::ChannelFor(CLogData& log, ChannelIndex& channels, const CParamAddressBase& address)
{
    CParamDescriptor*& channel = channels[address.GetAddress64()];
    if (!channel) {
        channel = log.AddParam(address);
        log.AddToBus(CLogData::kLegacyBus, channel);
    }
    return *channel;
}

#pragma once
// Reads the logs that older tuners record in a compact binary form: a 32-byte header whose
// signature names the record format, then 12-byte big-endian records until an end marker.
// "SIMPLEPACBEGI2" records carry a PID and up to five data bytes, "SIMPLEPACBEGI3" records a
// memory address and four data bytes. The caller checks the header, prepares the log, reads
// the body and closes; a failed operation leaves its reason in the last-error text.
#include "data/ErrorBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class CFileStream;
class CLogData;
class CParamAddressBase;
class CParamDescriptor;

class CBinaryLogFile : public CErrorBase
{
public:
    CBinaryLogFile();
    ~CBinaryLogFile() override;
    CBinaryLogFile(const CBinaryLogFile&) = delete;
    CBinaryLogFile& operator=(const CBinaryLogFile&) = delete;

    // Opens the file and checks its header; false when it is no legacy log.
    bool ReadHeader(const std::string& path);
    // Reads every record into the log, which starts afresh (its vehicle stays). Its channels
    // keep the samples read before a damaged record.
    bool ReadBody(CLogData* log);
    void Close();
    // The header named the PID record format.
    bool IsOldFormat() const { return m_isOldFormat; }

    // The tool and vehicle identity of a log that carries none.
    static const char* GetDefaultToolInfoXml();
    static const char* GetDefaultVehicleInfoXml();

private:
    void OpenAndCheckHeader(const std::string& path);
    void ReadRecords(CLogData& log);
    // The address of a record, or none for the end marker.
    std::unique_ptr<CParamAddressBase> ReadRecordAddress(const uint8_t* record) const;
    // The log's channels of this file by address.
    using ChannelIndex = std::unordered_map<uint64_t, CParamDescriptor*>;
    static CParamDescriptor& ChannelFor(CLogData& log, ChannelIndex& channels, const CParamAddressBase& address);

    bool m_isOpen = false;
    bool m_isOldFormat = false;
    std::unique_ptr<CFileStream> m_file;
};

#pragma once
// Reads the logs that older tuners record in a compact binary form: a 32-byte header whose
// signature names the record format, then 12-byte big-endian records until an end marker.
// "SIMPLEPACBEGI2" records carry a PID and up to five data bytes, "SIMPLEPACBEGI3" records a
// memory address and four data bytes. The caller checks the header, prepares the log, reads
// the body and closes; a failed operation leaves its reason in the last-error text.
// A log of memory addresses holds as many channels as a log document may (LogPartBounds.h): the
// records of the addresses beyond them are left out and counted. The 16-bit PIDs bound the other
// form.
#include "data/ErrorBase.h"
#include "data/LogPartBounds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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
    // Reads every record into the log, which starts afresh (its vehicle stays). A record the
    // reader cannot take (a damaged one) ends the read: the log keeps the samples read before
    // it, and the read fails, so the log is the file's only in part.
    bool ReadBody(CLogData* log);
    // The channels the last body's read left out beyond the most a log holds.
    const CLogPartBounds& GetPartBounds() const { return m_bounds; }
    // Where and why the last body's read stopped before the end of the file, and how much of it
    // was read, for the user: "The file is damaged: its record 6, at byte 92, claims 255 data
    // bytes, where a record holds at most 5. Only the 5 records before it are read, 92 of the
    // file's 152 bytes." Empty when the read came to the end.
    const std::string& GetReadInPart() const { return m_readInPart; }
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
    // The log's channel of the address, made for its first record; none beyond the most a log
    // holds.
    CParamDescriptor* ChannelFor(CLogData& log, const CParamAddressBase& address);
    [[noreturn]] void FailDamaged(const std::string& what);
    void StartLeftOutAddresses();
    void TellLeftOutChannels();
    void TellReadInPart();

    bool m_isOpen = false;
    bool m_isOldFormat = false;
    std::unique_ptr<CFileStream> m_file;
    // The log's channels of this file by address: the index finds each record's channel among
    // thousands without the log's walk through all of them.
    std::unordered_map<uint64_t, CParamDescriptor*> m_channels;
    // The records read whole, those left out included.
    uint64_t m_records = 0;
    // The addresses of the records left out, one for each record until the read ends: 8 bytes
    // for 12 of the file.
    std::vector<uint64_t> m_leftOutAddresses;
    uint64_t m_firstLeftOutRecord = 0;
    // Why the read stopped at the record after the last one read; empty when it did not.
    std::string m_damage;
    std::string m_readInPart;
    CLogPartBounds m_bounds;
};

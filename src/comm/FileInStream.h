#pragma once
// A payload sink that writes the received bytes to a file: downloaded logs and the update
// installer. The file is created (or emptied) when the stream opens.
#include "comm/InStream.h"

#include <memory>
#include <string>

class CFileStream;

class CFileInStream : public CInStream
{
public:
    explicit CFileInStream(std::string path, uint64_t byteLimit = kDefaultPayloadLimit);
    ~CFileInStream() override;

    // Creates the file; a file that cannot be created throws CFileException to the caller.
    bool Open() override;
    void Close() override;
    int ConsumeData(const uint8_t* bytes, size_t n) override;
    uint64_t GetByteLimit() const override { return m_byteLimit; }

    const std::string& GetPath() const { return m_path; }

private:
    std::unique_ptr<CFileStream> m_file;
    std::string m_path;
    uint64_t m_byteLimit;
};

#pragma once
// A payload sink that writes the received bytes to a file: downloaded logs and the update
// installer. The bytes go to a temporary file beside it, which takes the file's place only when
// the stream is committed; a failed or aborted download leaves the file that was there.
#include "comm/InStream.h"

#include <memory>
#include <string>

class COutputFile;

class CFileInStream : public CInStream
{
public:
    explicit CFileInStream(std::string path, uint64_t byteLimit = kDefaultPayloadLimit);
    ~CFileInStream() override;

    // Creates the temporary file; one that cannot be created throws CFileException to the
    // caller.
    bool Open() override;
    // Puts the written file in its place; throws CFileException when it cannot.
    void Commit() override;
    // Without a commit, removes the temporary file.
    void Close() override;
    int ConsumeData(const uint8_t* bytes, size_t n) override;
    uint64_t GetByteLimit() const override { return m_byteLimit; }

    const std::string& GetPath() const { return m_path; }

private:
    std::unique_ptr<COutputFile> m_file;
    std::string m_path;
    uint64_t m_byteLimit;
};

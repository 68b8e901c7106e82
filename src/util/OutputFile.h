#pragma once
// The new content of a file the user chose to write (an export). A plain file, or a new one,
// is written under a temporary name beside it and takes its place only when it is complete,
// so a failed write keeps the old file; the replacement keeps the file's permissions, and a
// file the user may not write is refused (CFileReplacement, as for saved logs). A target that
// exists and is not a plain file (a device, a pipe, a link) is written in place, since a
// rename would replace it instead. Every failure throws CFileException, a full disk too.
#include <cstddef>
#include <memory>
#include <string>

class CFileReplacement;
class CFileStream;

class COutputFile
{
public:
    COutputFile(const std::string& path, size_t bufferSize);
    // Without Commit the target stays as it was (except a device or pipe, which has its bytes).
    ~COutputFile();

    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    void Write(const char* bytes, size_t count);
    void Write(const std::string& text) { Write(text.data(), text.size()); }
    // Writes what is pending, closes the file and puts it in the target's place.
    void Commit();

private:
    std::unique_ptr<CFileReplacement> m_replacement;
    std::unique_ptr<CFileStream> m_stream;
};

#pragma once
// The new content of a file the user chose to write (a dashboard, an export, a download). It is
// written under a temporary name beside the file and takes the file's place only when it is
// complete, so a failed write, a full disk too, keeps the old file. CFileReplacement decides
// what is replaced, as for saved logs: a link is followed and stays a link, a path that is or
// leads to a named pipe, a device or a folder is refused at once, a file the user may not write
// is refused, and the replaced file keeps its permissions. Every failure throws CFileException.
#include <cstddef>
#include <memory>
#include <string>

class CFileReplacement;
class CFileStream;

class COutputFile
{
public:
    // Throws when the target cannot be replaced (see above); nothing is written then.
    COutputFile(const std::string& path, size_t bufferSize);
    // Without Commit the target stays as it was.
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

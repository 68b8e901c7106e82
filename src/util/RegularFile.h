#pragma once
// A file that the user or a folder hands the program to read (a log, a vehicle support file, a
// dashboard, a key file, a certificate authority ...), opened only when it is a regular file.
// A named pipe would hold the open, and then every read, until some other program writes to it,
// and a device or a folder is no file to read at all: they are refused at once with "<path> is
// not a regular file.". The open itself never waits, and the kind is checked on the opened file,
// so nothing can be swapped in between the check and the reading.
#include <cstddef>
#include <cstdint>
#include <string>

class CRegularFile
{
public:
    // Opens the file for reading (blocking reads, closed across exec); IsOpen tells whether that
    // worked and GetError why not.
    explicit CRegularFile(const std::string& path);
    ~CRegularFile();

    CRegularFile(const CRegularFile&) = delete;
    CRegularFile& operator=(const CRegularFile&) = delete;

    // Opens the file or throws CFileException with the reason; the caller owns the descriptor.
    static int OpenOrThrow(const std::string& path);

    bool IsOpen() const { return m_fd >= 0; }
    // The path names something, but no regular file: it was refused unopened or unread.
    bool IsOtherKind() const { return m_otherKind; }
    const std::string& GetError() const { return m_error; }
    // Open as long as the object lives.
    int GetDescriptor() const { return m_fd; }
    // The file's length when it was opened.
    uint64_t GetSize() const { return m_size; }

    // Reads up to count bytes; fewer only at the end of the file. False on a read error.
    bool Read(void* destination, size_t count, size_t& arrived);
    // The rest of the file, when it holds at most maxBytes; false, with the reason in GetError,
    // when it is longer or cannot be read.
    bool ReadAll(size_t maxBytes, std::string& text);

    // The reason given for a file of another kind.
    static std::string NotRegularText(const std::string& path);

private:
    std::string m_path;
    std::string m_error;
    int m_fd = -1;
    uint64_t m_size = 0;
    bool m_otherKind = false;
};

#pragma once
// The program's buffered binary file: one buffer in front of the file that serves either as
// read-ahead or as write-behind, with readers and writers for bytes, 32-bit integers (least
// significant byte first) and length-prefixed strings (such an integer, then that many bytes,
// no terminator). The enciphered container and downloaded files are written through it.
//
// File errors (open, read, write, seek) throw CFileException to the caller. A stream belongs
// to one thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CFileStream
{
public:
    enum OpenMode { OpenRead, OpenCreateWrite, OpenReadWrite };
    enum SeekOrigin { SeekBegin, SeekCurrent, SeekEnd };

    // Opens the file at once; a failure throws.
    CFileStream(const std::string& path, OpenMode mode, size_t bufferSize);
    // No file yet: Open comes later.
    explicit CFileStream(size_t bufferSize);
    // Writes pending bytes (a failure is logged, not thrown) and closes the file.
    ~CFileStream();

    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    // OpenRead opens only a regular file (util/RegularFile.h); OpenCreateWrite creates the file or
    // empties it; OpenReadWrite opens an existing file.
    void Open(const std::string& path, OpenMode mode);
    bool IsOpen() const { return m_fd >= 0; }
    // Writes pending bytes, then closes.
    void Close();

    // Returns fewer bytes than asked only at the end of the file.
    size_t Read(void* destination, size_t count);
    // The bytes may stay pending in the buffer until Flush, Close, a read, a seek or destruction.
    void Write(const void* source, size_t count);
    // Writes pending bytes; a failed write drops them and throws.
    void Flush();
    // Gives unread read-ahead bytes back: the file position returns to the logical position.
    void DiscardReadAhead();
    // Returns the new position.
    int64_t Seek(int64_t offset, SeekOrigin origin);

    // The logical position, as if there were no buffer.
    int64_t GetPosition() const;
    // The file's length including pending bytes.
    int64_t GetLength() const;

    void WriteByte(uint8_t value);
    void WriteInt(int32_t value);
    void WriteString(const std::string& text);
    // True when all bytes of the value were read.
    bool ReadByte(uint8_t& value);
    bool ReadInt(int32_t& value);
    // A string whose length is negative or runs past the end of the file, or whose bytes do not
    // all arrive, gives false and leaves the position before its length.
    bool ReadString(std::string& text);

private:
    enum State { StateEmpty, StateReadAhead, StatePendingWrite };

    static int OpenForWriting(const std::string& path, OpenMode mode);
    void InitBuffer(size_t size);
    void ResetBuffer();
    size_t ReadFromFile(void* destination, size_t count);
    void WriteToFile(const void* source, size_t count);
    int64_t SeekFile(int64_t offset, int whence) const;

    std::string m_path;
    int m_fd = -1;
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_bufferSize = 0;
    size_t m_fill = 0;
    size_t m_readPosition = 0;
    State m_state = StateEmpty;
};

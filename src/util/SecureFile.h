#pragma once
// The program's container for saved log documents and vehicle support files: a short clear
// header, then the document's bytes, compressed with LZF when that is no longer, and enciphered
// with Blowfish under the storage key (StorageKeys.h).
//
// Layout (integers 32-bit little-endian): the signature "SecureFile:V1.00:" as a
// length-prefixed string; a flag byte (1 = LZF-compressed); E, the enciphered length (C
// rounded up to a multiple of 8); C, the payload length; N, the length before compression;
// then E bytes: the payload and zero padding, enciphered block by block (ECB).
//
// A name that ends in ".xml" (but not ".veh.xml") is read as plain text, unless the file begins
// with the container signature: logs are saved as containers under such names too.
// Every failure returns false after one event-log line; nothing is thrown.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IProgress;

class CSecureFile
{
public:
    // Writes a container holding the bytes. The previous file at the path stays until the new
    // one is complete. Refuses missing data, a size that is not above 0 and an empty path. The
    // progress, when given, counts the bytes enciphered and written.
    bool SaveData(const void* data, int32_t size, const std::string& path, IProgress* progress = nullptr);
    // Reads a container, or a plain ".xml" file, into the object; a failed load leaves it empty.
    bool LoadData(const std::string& path);
    void Clear();

    // Whether LoadData reads the file as plain text rather than as a container.
    static bool IsPlainText(const std::string& path);
    // A plain text file handed to sink a slice at a time as it is read, so the text is never held
    // whole; total is the file's length. False, with the reason in the event log, when the file
    // cannot be read, or at once when sink answers false.
    using SliceSink = std::function<bool(const char* data, size_t size, int64_t total)>;
    static bool ReadPlainText(const std::string& path, const SliceSink& sink);

    // After a successful load: size bytes followed by one zero byte, so the data can be used as
    // a terminated text; null when empty.
    const char* GetData() const { return m_data.get(); }
    int32_t GetSize() const { return m_size; }

private:
    bool LoadPlainText(const std::string& path);
    bool LoadContainer(const std::string& path);
    void Keep(std::unique_ptr<char[]> data, int32_t size);

    int32_t m_size = 0;
    // Left uninitialised where it is made: every byte is read or produced into it before use.
    std::unique_ptr<char[]> m_data;
};

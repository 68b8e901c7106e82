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
#include <cstdint>
#include <string>
#include <vector>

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

    // After a successful load: size bytes followed by one zero byte, so the data can be used as
    // a terminated text; null when empty.
    const char* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    int32_t GetSize() const { return m_size; }

private:
    bool LoadPlainText(const std::string& path);
    bool LoadContainer(const std::string& path);
    void Keep(std::vector<char> data, int32_t size);

    int32_t m_size = 0;
    std::vector<char> m_data;
};

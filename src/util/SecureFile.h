#pragma once
// The program's container for saved log documents and vehicle support files: a short clear
// header, then the document's bytes, compressed with LZF when that is no longer, and enciphered
// with Blowfish under the storage key (StorageKeys.h).
//
// Layout (integers 32-bit little-endian): the signature "SecureFile:V1.00:" as a
// length-prefixed string; a flag byte (1 = LZF-compressed); E, the enciphered length (C
// rounded up to a multiple of 8); C, the payload length; N, the length before compression;
// then E bytes: the payload and zero padding, enciphered block by block (ECB). A reader takes
// those E bytes and leaves whatever follows them; stored data is the payload's first N bytes.
//
// A name that ends in ".xml" (but not ".veh.xml") is read as plain text, unless the file begins
// with the container signature: logs are saved as containers under such names too.
// A long text goes in and comes out a slice at a time, compressed, enciphered and written (or
// read, deciphered and decompressed) as it goes, so that neither it nor its payload is ever held
// whole; the files are the same as those of the whole-buffer calls.
//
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
    // progress, when given, counts the bytes compressed, enciphered and written.
    bool SaveData(const void* data, int32_t size, const std::string& path, IProgress* progress = nullptr);
    // Writes a container holding the text that write hands to its receiver a slice at a time,
    // the same file as SaveData gives for the whole text. Write is called a second time for a
    // text that LZF cannot shorten, and must then hand over the same text. Refuses an empty
    // text, one longer than a container holds and an empty path.
    using TextWriter = std::function<void(const std::function<void(const char* data, size_t size)>& receiver)>;
    bool SaveText(const TextWriter& write, const std::string& path);
    // Why the last save failed, as the event log tells it. CFileReplacement decides what a save
    // replaces: a link's file, never a pipe, a device or a folder, nor a file the user may not
    // write.
    const std::string& GetSaveError() const { return m_saveError; }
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
    // The text LoadData gives, handed to sink a slice at a time as it is read (and, from a
    // container, deciphered and decompressed), so that neither the text nor the payload is held
    // whole; total is the text's length. False as LoadData fails (a damaged payload may be found
    // after slices went on), or at once when sink answers false.
    static bool ReadText(const std::string& path, const SliceSink& sink);

    // After a successful load: size bytes followed by one zero byte, so the data can be used as
    // a terminated text; null when empty.
    const char* GetData() const { return m_data.get(); }
    int32_t GetSize() const { return m_size; }

private:
    bool LoadPlainText(const std::string& path);
    bool LoadContainer(const std::string& path);
    static bool ReadContainer(const std::string& path, const SliceSink& sink);
    void Keep(std::unique_ptr<char[]> data, int32_t size);

    int32_t m_size = 0;
    std::string m_saveError;
    // Left uninitialised where it is made: every byte is read or produced into it before use.
    std::unique_ptr<char[]> m_data;
};
